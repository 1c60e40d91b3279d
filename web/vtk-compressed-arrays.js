// What a VTK XML file's compressed arrays inflate to, held against a limit
// before three.js's VTKLoader inflates them: it inflates every block whole,
// as large as it comes, where the array's header says the blocks lie. The
// arrays are found, decoded and cut into blocks as the loader does it, so
// that every block it would inflate is counted. The loader joins each block
// of a Float32, Int32 or Int64 array onto it by copying the whole array so
// far, so its copying grows with the square of an array's blocks, however
// little each holds: that is counted too.
import { Unzlib } from 'three/examples/jsm/libs/fflate.module.js';

import { JOINING_COPIES } from './file-limit.js';
import { inflatedBytes } from './zip-inflation.js';

const HEADER_BYTES = { UInt32: 4, UInt64: 8 };  // and none for another header_type, as the loader takes it
const BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const SEXTETS = new Uint8Array(128);
[...BASE64].forEach((letter, value) => { SEXTETS[letter.charCodeAt(0)] = value; });
SEXTETS['-'.charCodeAt(0)] = 62;
SEXTETS['_'.charCodeAt(0)] = 63;
const JOINED_TYPES = new Set(['Float32', 'Int32', 'Int64']);
const MIB = 1024 * 1024;

class Damaged extends Error {}

// An array's base64 text as bytes, as the loader decodes it: a letter of
// no value counts as 0.
function base64Bytes(text) {
    if (text.length % 4 > 0) throw new Damaged();
    const sextet = (i) => SEXTETS[text.charCodeAt(i)] ?? 0;
    const padding = text[text.length - 2] === '=' ? 2 : text[text.length - 1] === '=' ? 1 : 0;
    const bytes = new Uint8Array((text.length * 3) / 4);
    for (let i = 0, j = 0; i < text.length; i += 4, j += 3) {
        const group = (sextet(i) << 18) | (sextet(i + 1) << 12) | (sextet(i + 2) << 6) | sextet(i + 3);
        bytes[j] = group >> 16;
        bytes[j + 1] = group >> 8;
        bytes[j + 2] = group;
    }
    return bytes.subarray(0, bytes.length - padding);
}

// The header's integer at index, of its first headerBytes - 1 bytes, as the loader reads it.
function headerNumber(data, at, headerBytes) {
    let number = data[at];
    for (let i = 1; i < headerBytes - 1; i++) number = number | (data[at + i] << (i * 8));
    return number;
}

// The blocks of an array's bytes as [from, to] for subarray, as the loader cuts them.
function blocksOf(data, headerBytes) {
    const blocks = headerNumber(data, 0, headerBytes);
    // The loader walks every block its header names; more than the header holds are damage.
    if ((blocks + 3) * headerBytes > data.length) throw new Damaged();
    let offset = (blocks + 3) * headerBytes;
    offset += offset % 3 > 0 ? 3 - (offset % 3) : 0;
    const ranges = [];
    for (let i = 0; i < blocks; i++) {
        const size = headerNumber(data, (i + 3) * headerBytes, headerBytes);
        ranges.push([offset, offset + size]);
        offset += size;
    }
    return ranges;
}

// The text of an element as the loader takes it: its first text that is not blank.
function textOf(element) {
    for (const node of element.childNodes) {
        if (node.nodeType === 3 && node.nodeValue.trim() !== '') return node.nodeValue.trim();
    }
    return '';
}

// Why the VTK file in bytes (a Uint8Array) may not be read, or null: the
// blocks of its compressed arrays inflate to more than most, in all, or
// joining them would copy more than copies times most.
export function vtkArraysRefusal(bytes, most, copies = JOINING_COPIES) {
    const decoder = new TextDecoder();
    if (!decoder.decode(bytes.subarray(0, 250)).split('\n')[0].includes('xml')) return null;  // legacy VTK: none
    let root;
    try {
        root = new DOMParser().parseFromString(decoder.decode(bytes), 'application/xml').documentElement;
    } catch {
        return null;  // the loader cannot parse it either
    }
    if (!root.hasAttribute('compressor')) return null;
    const headerBytes = HEADER_BYTES[root.getAttribute('header_type')?.trim()] ?? 0;
    const limit = `the ${most / MIB} MiB that the page opens`;
    let inflated = 0;
    let copied = 0;
    for (const array of root.getElementsByTagName('DataArray')) {
        if (array.getAttribute('format')?.trim() !== 'binary') continue;
        const joined = JOINED_TYPES.has(array.getAttribute('type')?.trim());
        let length = 0;  // of the array as the loader joins it
        let data;
        let blocks;
        try {
            data = base64Bytes(textOf(array));
            blocks = blocksOf(data, headerBytes);
        } catch (error) {
            if (error instanceof Damaged) return 'cannot read it: a compressed array in it is damaged';
            throw error;
        }
        for (const [from, to] of blocks) {
            let block;
            try {
                block = inflatedBytes(data.subarray(from, to), most - inflated, Unzlib);
            } catch {
                continue;  // a damaged block: the loader ends there, and the count goes on all the same
            }
            inflated += block;
            if (inflated > most) return `its compressed arrays inflate to more than ${limit}`;
            length += block;
            copied += joined ? length : 0;
            if (copied > copies * most) {
                return `its compressed arrays are cut into so many blocks that joining them would copy more than ${copies} ` +
                       `times ${limit}`;
            }
        }
    }
    return null;
}
