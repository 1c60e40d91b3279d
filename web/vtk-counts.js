// What a VTK file's counts make three.js's VTKLoader allocate, held against
// a limit before it reads them: a legacy binary file's POINTS, POLYGONS,
// TRIANGLE_STRIPS and POINT_DATA lines, and an XML file's NumberOfPoints
// times its arrays' NumberOfComponents, size arrays before a byte of their
// data is read. The file is walked as the loader walks it.
import { pastTheLimit } from './file-limit.js';

const NEWLINE = 10;
const FLOAT_BYTES = 4;
const INDEX_BYTES = 4;

class Damaged extends Error {}

// A count as the loader reads it (parseInt). Its walk steps on by its
// counts: one that is no number sends it nowhere, for ever, and a negative
// one back over what it read.
function countOf(word) {
    const count = parseInt(word, 10);
    if (!(count >= 0)) throw new Damaged();
    return count;
}

// The bytes that a legacy binary file's lines declare, in all.
function legacyBinaryBytes(bytes) {
    const lineAt = (start) => {
        let end = start;
        while (end < bytes.length && bytes[end] !== NEWLINE) end++;
        return { line: new TextDecoder('latin1').decode(bytes.subarray(start, end)), next: end + 1 };
    };
    let declared = 0;
    for (let at = 0; at < bytes.length;) {
        let { line, next } = lineAt(at);
        const words = line.split(' ');
        if (line.startsWith('DATASET') && words[1] !== 'POLYDATA') break;  // the loader refuses it there
        if (line.startsWith('POINTS')) {
            const points = countOf(words[1]);
            declared += 3 * FLOAT_BYTES * points;
            next += 3 * FLOAT_BYTES * points + 1;
        } else if (line.startsWith('TRIANGLE_STRIPS') || line.startsWith('POLYGONS')) {
            const [cells, size] = [countOf(words[1]), countOf(words[2])];
            declared += INDEX_BYTES * Math.max(0, 3 * size - 9 * cells);
            next += INDEX_BYTES * size + 1;
        } else if (line.startsWith('POINT_DATA')) {
            const points = countOf(words[1]);
            declared += 3 * FLOAT_BYTES * points;
            next = lineAt(next).next + 3 * FLOAT_BYTES * points;
        }
        at = next;
    }
    return declared;
}

const childrenNamed = (element, name) => [...element.children].filter((child) => child.tagName === name);
const onlyChild = (element, name) => {
    const children = element ? childrenNamed(element, name) : [];
    return children.length === 1 ? children[0] : null;
};

// The bytes that an XML file's piece declares for its points and its
// normals, which the loader sizes by NumberOfPoints times the array's
// NumberOfComponents, whatever the array holds. It reads one piece of
// PolyData only.
function xmlBytes(root) {
    const piece = onlyChild(onlyChild(root, 'PolyData'), 'Piece');
    const points = parseInt(piece?.getAttribute('NumberOfPoints'), 10);
    if (!(points > 0)) return 0;
    const arrayBytes = (array) => FLOAT_BYTES * points * (Number(array.getAttribute('NumberOfComponents')) || 0);
    let declared = 0;
    const positions = onlyChild(onlyChild(piece, 'Points'), 'DataArray');
    if (positions) declared += arrayBytes(positions);
    const pointData = onlyChild(piece, 'PointData');
    const normals = pointData?.getAttribute('Normals');
    for (const array of pointData ? childrenNamed(pointData, 'DataArray') : []) {
        if (array.getAttribute('Name') === normals) declared += arrayBytes(array);
    }
    return declared;
}

// Why the VTK file in bytes (a Uint8Array) may not be read, or null: its
// counts make arrays of more than most bytes, in all, or send the loader's
// walk nowhere. A legacy ASCII file's arrays grow as they are read.
export function vtkCountsRefusal(bytes, most) {
    const decoder = new TextDecoder();
    const meta = decoder.decode(bytes.subarray(0, 250)).split('\n');
    let declared;
    if (meta[0].includes('xml')) {
        let root;
        try {
            root = new DOMParser().parseFromString(decoder.decode(bytes), 'application/xml').documentElement;
        } catch {
            return null;  // the loader cannot parse it either
        }
        declared = xmlBytes(root);
    } else if (meta[2]?.includes('ASCII')) {
        return null;
    } else {
        try {
            declared = legacyBinaryBytes(bytes);
        } catch (error) {
            if (error instanceof Damaged) return 'cannot read it: a count in it is not a number of items';
            throw error;
        }
    }
    return pastTheLimit('its counts declare arrays of', declared, most);
}
