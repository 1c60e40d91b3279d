// What a Collada file's counts make three.js's Collada loader do, held
// against what the file lists before it reads them: it gives a polylist's
// polygons as many corners as its vcount says, and a skin's vertices as
// many joints, whatever its <p> and <v> list (each corner past them an
// object all the same), and walks as many polygons as its count says.

// The numbers of an element's text, as the loader reads them, or how many.
const numbersOf = (element) => (element?.textContent.trim().split(/\s+/) ?? []).filter(Boolean).map((n) => parseInt(n, 10));
function countOf(element) {
    let count = 0;
    for (const _ of (element?.textContent ?? '').matchAll(/\S+/g)) count++;
    return count;
}
const childNamed = (element, name) => [...element.children].find((child) => child.tagName === name);
const sumOf = (numbers) => numbers.reduce((sum, n) => sum + Math.max(0, n || 0), 0);

// Why a polylist or a skin's vertex weights may not be read, or null.
function listRefusal(element) {
    const counts = numbersOf(childNamed(element, 'vcount'));
    if (element.tagName === 'vertex_weights') {
        const joints = sumOf(counts);
        const listed = Math.floor(countOf(childNamed(element, 'v')) / 2);  // the loader reads two numbers a joint
        return joints > listed ? `its skin counts ${joints} joints, more than the ${listed} that it lists` : null;
    }
    const inputs = [...element.children].filter((child) => child.tagName === 'input');
    const stride = Math.max(0, ...inputs.map((input) => parseInt(input.getAttribute('offset'), 10) + 1 || 0));
    const polygons = parseInt(element.getAttribute('count'), 10) || 0;
    if (polygons > counts.length) {
        return `its polylist counts ${polygons} polygons, more than the ${counts.length} that it lists`;
    }
    const corners = sumOf(counts);
    const listed = stride > 0 ? Math.floor(countOf(childNamed(element, 'p')) / stride) : 0;
    return corners > listed ? `its polygons count ${corners} corners, more than the ${listed} that they list` : null;
}

// Why the Collada file of text may not be read, or null. A text that is no
// XML is left for the loader to refuse.
export function colladaCountsRefusal(text) {
    let root;
    try {
        root = new DOMParser().parseFromString(text, 'application/xml').documentElement;
    } catch {
        return null;
    }
    for (const name of ['polylist', 'vertex_weights']) {
        for (const element of root.getElementsByTagName(name)) {
            const refusal = listRefusal(element);
            if (refusal) return refusal;
        }
    }
    return null;
}
