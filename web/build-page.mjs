// node web/build-page.mjs OUTDIR: bundles the page's script and the import
// worker (with only the three.js loaders they import, minified) into OUTDIR,
// beside a copy of index.html and the Draco decoder that the worker fetches
// for compressed glTF meshes.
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
    // Classic scripts have no import.meta: DRACOLoader's default decoder
    // paths are made from it (import-loaders.js sets the page's own).
    define: { 'import.meta.url': 'location.href' },
    logLevel: 'warning',
});
await copyFile(join(here, 'index.html'), join(outDir, 'index.html'));
const draco = join(here, 'node_modules/three/examples/jsm/libs/draco/gltf');
await mkdir(join(outDir, 'draco'), { recursive: true });
for (const file of ['draco_wasm_wrapper.js', 'draco_decoder.wasm']) await copyFile(join(draco, file), join(outDir, 'draco', file));
