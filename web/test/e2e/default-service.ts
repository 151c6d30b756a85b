// The service behind the configured baseURL (E2E_PORT), for a spec or a new context that does not
// use the worker's own service: it still opens the pages as the service hosts them.
import type { FullConfig } from '@playwright/test';
import { startRealService } from './real-service';

export default async function startDefaultService(
  config: FullConfig,
): Promise<() => Promise<void>> {
  const baseURL = config.projects[0].use.baseURL;
  if (!baseURL) throw new Error('The configuration names no baseURL');
  const service = await startRealService({ port: Number(new URL(baseURL).port) });
  return service.stop;
}
