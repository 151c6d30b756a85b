// Gives store tests a fresh, empty OvuLedger on fake-indexeddb.
import 'fake-indexeddb/auto';
import { beforeEach } from 'vitest';
import { chartStore } from './chart-store';

beforeEach(() => chartStore.erase());
