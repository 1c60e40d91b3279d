import assert from 'node:assert/strict';
import { test } from 'node:test';

import { reasonOf } from '../refusal-reasons.js';

// The error that work throws, made by the engine itself.
function thrownBy(work) {
    try {
        work();
    } catch (error) {
        return error;
    }
    throw new Error('it threw nothing');
}

const deeper = (depth) => deeper(depth + 1);

test('the engine\'s errors are said by their cause; a loader\'s reason as it gives it', () => {
    const cases = [
        ['a recursion too deep', thrownBy(() => deeper(0)), 'cannot read it: it is nested too deeply'],
        ['a read past the data', thrownBy(() => new DataView(new ArrayBuffer(8)).getFloat32(8)),
         'cannot read it: it is damaged or cut short: it declares data that it does not hold'],
        ['an array past its buffer', thrownBy(() => new Float32Array(new ArrayBuffer(8), 0, 5)),
         'cannot read it: it is damaged or cut short: it declares data that it does not hold'],
        ['a buffer too large', thrownBy(() => new ArrayBuffer(2 ** 53)),
         'cannot read it: it holds more than the page can take in memory'],
        ['a string too long', thrownBy(() => 'x'.repeat(2 ** 30)),
         'cannot read it: it holds more than the page can take in memory'],
        ['a number out of range', thrownBy(() => (1).toFixed(200)), 'cannot read it: it is damaged: a number in it is out of range'],
        ['a part that is not there', thrownBy(() => undefined.vertices),
         'cannot read it: it is damaged: a part that it refers to is missing or malformed'],
        ['a loader\'s reason', new Error('THREE.PLYLoader: Invalid data'), 'cannot read it: Invalid data'],
        ['a reason without an error', 'it holds no scene', 'cannot read it: it holds no scene'],
        ['the Draco decoder\'s message', { type: 'error', id: 1, error: 'THREE.DRACOLoader: Decoding failed: Bad' },
         'cannot read it: Decoding failed: Bad'],
    ];
    for (const [what, error, reason] of cases) assert.equal(reasonOf(error), reason, what);
});
