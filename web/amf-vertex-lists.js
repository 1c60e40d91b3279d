// What three.js's AMFLoader copies to join a mesh's vertex lists, held
// against a limit before it reads the file: it joins each <vertices> of a
// mesh onto the mesh's coordinates and normals so far by copying them all,
// so its copying grows with the square of the lists, however few vertices
// each holds. The document is walked as the loader walks it.
import { unzipSync } from 'three/examples/jsm/libs/fflate.module.js';

import { JOINING_COPIES } from './file-limit.js';

const SLOT_BYTES = 8;  // of a plain array's element
const MIB = 1024 * 1024;

const childrenNamed = (element, name) => [...element.children].filter((child) => child.nodeName === name);

// The coordinates and normals that a <vertices> gives its mesh, three numbers each.
function numbersOf(vertices) {
    let numbers = 0;
    for (const vertex of childrenNamed(vertices, 'vertex')) {
        for (const part of vertex.children) numbers += part.nodeName === 'coordinates' || part.nodeName === 'normal' ? 3 : 0;
    }
    return numbers;
}

// The AMF document's text in bytes, as the loader takes it: in a zip
// archive, its first entry named .amf, or else its last.
function documentText(bytes) {
    if (bytes[0] !== 0x50 || bytes[1] !== 0x4b) return new TextDecoder().decode(bytes);  // "PK"
    const entries = Object.entries(unzipSync(bytes));
    const [, entry] = entries.find(([name]) => name.toLowerCase().endsWith('.amf')) ?? entries.at(-1) ?? [];
    return entry ? new TextDecoder().decode(entry) : '';
}

// Why the AMF file in bytes (a Uint8Array; a zip archive already held by
// what it inflates to) may not be read, or null: joining its meshes'
// vertex lists would copy more than copies times most.
export function amfVertexListsRefusal(bytes, most, copies = JOINING_COPIES) {
    let root;
    try {
        root = new DOMParser().parseFromString(documentText(bytes), 'application/xml').documentElement;
    } catch {
        return null;  // the loader cannot read it either
    }
    if (root?.nodeName.toLowerCase() !== 'amf') return null;
    let copied = 0;
    for (const mesh of childrenNamed(root, 'object').flatMap((object) => childrenNamed(object, 'mesh'))) {
        let numbers = 0;
        for (const vertices of childrenNamed(mesh, 'vertices')) {
            numbers += numbersOf(vertices);
            copied += numbers * SLOT_BYTES;
            if (copied > copies * most) {
                return `its meshes' vertices are cut into so many lists that joining them would copy more than ` +
                       `${copies} times the ${most / MIB} MiB that the page opens`;
            }
        }
    }
    return null;
}
