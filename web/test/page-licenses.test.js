// The built folder carries the licence of each library that went into it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('..', import.meta.url));

test('the page folder holds the licence of each library bundled or copied into it', (t) => {
    const outDir = mkdtempSync(join(tmpdir(), 'quillmere-page-'));
    t.after(() => rmSync(outDir, { recursive: true, force: true }));
    execFileSync(process.execPath, [join(web, 'build-page.mjs'), outDir]);
    const licenses = join(outDir, 'licenses');
    const held = readdirSync(licenses);
    // three.js and what it carries in its libs folder for the loaders the
    // worker uses, Draco's decoder beside them, linkedom and what it takes.
    const cases = [
        ['three', 'node_modules/three/LICENSE'],
        ['fflate', 'licenses/fflate.txt'],
        ['chevrotain', 'licenses/chevrotain.txt'],
        ['meshoptimizer', 'licenses/meshoptimizer.txt'],
        ['draco', 'licenses/draco.txt'],
        ['linkedom', 'node_modules/linkedom/LICENSE'],
        ['htmlparser2', 'node_modules/htmlparser2/LICENSE'],
    ];
    for (const [name, source] of cases) {
        assert.ok(held.includes(`${name}.txt`), `${name}'s licence is in ${licenses}`);
        assert.equal(readFileSync(join(licenses, `${name}.txt`), 'utf8'), readFileSync(join(web, source), 'utf8'), name);
    }
});
