// Entry of the share viewer page.
import '../styles/viewer.css';
import { startSharedViewer } from './shared-viewer';

void startSharedViewer(document.getElementById('app')!);
