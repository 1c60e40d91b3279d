// The viewer's wasm module (quillmere.js): started on the page's canvas with
// the shipped model and ramp, and what the page asks of it.

const SHIPPED_FILES = ['cylinder.msh', 'tex4.dib'];
// Where a .msh file to open is put in the module's file system for the read.
const OPENED_MESH_PATH = '/opened.msh';

let module = null;

async function fetchBytes(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: the server gives ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
}

// Loads and starts the module on canvas; resolves with the shipped model's
// triangle count once the viewer shows it, rejects with a line if it cannot.
export function startViewer(canvas, logLine) {
    return new Promise((resolve, reject) => {
        window.Module = {
            canvas,
            print: logLine,
            printErr: logLine,
            preRun: [() => {
                // The module's own run dependency, so that main waits for the files.
                addRunDependency('shipped files');
                Promise.all(SHIPPED_FILES.map(fetchBytes)).then((files) => {
                    files.forEach((bytes, i) => FS.writeFile(`/${SHIPPED_FILES[i]}`, bytes));
                    removeRunDependency('shipped files');
                }, (error) => reject(error.message));
            }],
            // main starts the viewer right after this, in the same task.
            onRuntimeInitialized: () => setTimeout(() => resolve(triangleCount()), 0),
            onAbort: (what) => reject(`the viewer stopped: ${what}`),
            // The viewer ends only when it cannot start: its line went to printErr.
            onExit: () => reject('the viewer could not start on this page (its reason is in the console)'),
        };
        module = window.Module;
        const script = document.createElement('script');
        script.src = 'quillmere.js';
        script.onerror = () => reject('the viewer (quillmere.js) did not load');
        document.body.append(script);
    });
}

// The triangles of the model shown, as the module draws them (zero-area ones
// dropped).
function triangleCount() {
    return module.ccall('quillmere_triangle_count', 'number', [], []);
}

function lastError() {
    return module.ccall('quillmere_last_error', 'string', [], []);
}

// Opens the bytes of a .msh file: its triangle count, or a refusal.
export function openMeshBytes(bytes) {
    module.FS.writeFile(OPENED_MESH_PATH, bytes);
    try {
        const opened = module.ccall('quillmere_open_mesh_file', 'number', ['string'], [OPENED_MESH_PATH]);
        return opened ? { triangles: triangleCount() } : { refusal: lastError() };
    } finally {
        module.FS.unlink(OPENED_MESH_PATH);
    }
}

export function mostTriangles() {
    return module.ccall('quillmere_most_triangles', 'number', [], []);
}

// Copies array into the module's heap; the caller frees the address.
function heapCopy(array, heapName) {
    const address = module._malloc(array.byteLength);
    if (!address) throw new Error('the page has no memory left for it');
    // Read the view after malloc, which may have grown the heap.
    module[heapName].set(array, address / array.BYTES_PER_ELEMENT);
    return address;
}

function addPart({ positions, normals, index, transform }) {
    const addresses = [];
    const copy = (array, heapName) => {
        if (!array) return 0;
        const address = heapCopy(array, heapName);
        addresses.push(address);
        return address;
    };
    try {
        const triangles = Math.floor((index ?? positions).length / (index ? 3 : 9));
        // Without corners, vertices past the last whole triangle are no part of the mesh.
        const vertices = index ? positions.length / 3 : 3 * triangles;
        return module.ccall('quillmere_add_part', 'number', Array(6).fill('number'), [
            copy(positions, 'HEAPF32'), vertices, copy(normals, 'HEAPF32'), copy(index, 'HEAPU32'),
            triangles, copy(Float64Array.from(transform), 'HEAPF64'),
        ]);
    } finally {
        addresses.forEach((address) => module._free(address));
    }
}

// Opens a model of parts from the import worker under fileName: its triangle
// count, or a refusal that leaves the model shown before.
export function openParts(fileName, parts) {
    module.ccall('quillmere_begin_model', null, [], []);
    for (const part of parts) if (!addPart(part)) return { refusal: lastError() };
    if (!module.ccall('quillmere_open_model', 'number', ['string'], [fileName])) return { refusal: lastError() };
    return { triangles: triangleCount() };
}

export function setBands(text) {
    return module.ccall('quillmere_set_bands', 'number', ['string'], [text]) ? {} : { refusal: lastError() };
}

export function drawFrame() {
    module.ccall('quillmere_draw_frame', null, [], []);
}

export function setCanvasSize(pixels) {
    module.ccall('quillmere_set_canvas_size', null, ['number'], [pixels]);
}

export function turn(yawSteps, pitchSteps) {
    module.ccall('quillmere_turn', null, ['number', 'number'], [yawSteps, pitchSteps]);
}
