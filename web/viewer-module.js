// The viewer's wasm module (quillmere.js): started on the page's canvas with
// the shipped model and ramp, and what the page asks of it.
import { heapCopy } from './module-heap.js';
import { TRIANGLE_BYTES } from './model-steps.js';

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

// Shows triangles, an ArrayBuffer of the records that the model steps
// placed (model-steps.js), in place of the model shown: their count.
export function showTriangles(triangles) {
    const address = heapCopy(module, new Uint8Array(triangles), 'HEAPU8');
    try {
        module.ccall('quillmere_show_triangles', null, ['number', 'number'], [address, triangles.byteLength / TRIANGLE_BYTES]);
    } finally {
        module._free(address);
    }
    return triangleCount();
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
