// node web/build-page.mjs OUTDIR: bundles the page's script and the import
// worker (with only the three.js loaders they import, minified) into OUTDIR,
// beside a copy of index.html.
import { copyFile, mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

const [outDir, ...rest] = process.argv.slice(2);
if (!outDir || rest.length) {
    console.error('Usage: node web/build-page.mjs OUTDIR');
    process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));

await mkdir(outDir, { recursive: true });
await build({
    entryPoints: { page: join(here, 'page.js'), 'import-worker': join(here, 'import-worker.js') },
    outdir: outDir,
    bundle: true,
    minify: true,
    // Classic scripts: the page loads page.js with <script>, and a classic
    // worker starts in every browser with WebGL.
    format: 'iife',
    target: 'es2020',
    logLevel: 'warning',
});
await copyFile(join(here, 'index.html'), join(outDir, 'index.html'));
