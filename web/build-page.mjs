// node web/build-page.mjs OUTDIR: bundles the page's script and the import
// worker (with only the three.js loaders they import, minified) into OUTDIR,
// beside a copy of index.html, the Draco decoder that the worker fetches
// for compressed glTF meshes, and in OUTDIR/licenses/ the licence of each
// library that went into them.
import { copyFile, mkdir, readdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';

const [outDir, ...rest] = process.argv.slice(2);
if (!outDir || rest.length) {
    console.error('Usage: node web/build-page.mjs OUTDIR');
    process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
// What three.js carries in its own libs folder, with no licence file beside
// it: each one's licence from its own package, kept in web/licenses/.
const CARRIED_BY_THREE = {
    'fflate.module.js': 'fflate',
    'chevrotain.module.min.js': 'chevrotain',
    'meshopt_decoder.module.js': 'meshoptimizer',
};

await mkdir(outDir, { recursive: true });
const { metafile } = await build({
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
    metafile: true,
});
await copyFile(join(here, 'index.html'), join(outDir, 'index.html'));
const draco = join(here, 'node_modules/three/examples/jsm/libs/draco/gltf');
await mkdir(join(outDir, 'draco'), { recursive: true });
for (const file of ['draco_wasm_wrapper.js', 'draco_decoder.wasm']) await copyFile(join(draco, file), join(outDir, 'draco', file));

// The licences, by what esbuild took in (paths from the working folder): an
// npm package's own licence file, and for a file of three.js's libs folder
// the licence kept for it here; a library with neither stops the build
// rather than ship without its licence.
function stop(message) {
    console.error(`build-page.mjs: ${message}`);
    process.exit(1);
}
// The Draco decoder is copied, not bundled.
const licenses = new Map([['draco', join(here, 'licenses', 'draco.txt')]]);
for (const input of Object.keys(metafile.inputs)) {
    const carried = input.match(/node_modules\/three\/examples\/jsm\/libs\/([^/]+)/);
    const npmPackage = input.match(/^(.*node_modules\/((?:@[^/]+\/)?[^/]+))\//);
    if (carried) {
        const name = CARRIED_BY_THREE[carried[1]] ?? stop(`no licence known for three.js's ${carried[1]}: keep one in web/licenses/`);
        licenses.set(name, join(here, 'licenses', `${name}.txt`));
    } else if (npmPackage) {
        const [, folder, name] = npmPackage;
        const file = (await readdir(folder)).find((entry) => /^licen[cs]e/i.test(entry))
            ?? stop(`the npm package ${name} has no licence file`);
        licenses.set(name.replace('/', '-'), join(folder, file));
    }
}
await mkdir(join(outDir, 'licenses'), { recursive: true });
for (const [name, file] of licenses) await copyFile(file, join(outDir, 'licenses', `${name}.txt`));
