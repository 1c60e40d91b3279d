// The page's script: starts the viewer on the canvas, opens the models given
// to it (picked, dropped or named by ?model=), and runs the controls.
import {
    MESH_EXTENSION, MOST_FILE_BYTES, baseName, chooseModel, extensionOf, modelAddress,
} from './model-files.js';
import { importModel } from './model-import.js';
import { beginAttempt, isLive, refuse, refuseAll, showModel, showProgress, tell } from './status-line.js';
import * as viewer from './viewer-module.js';

const SHIPPED_MODEL = 'cylinder.msh';
const TOO_LARGE = `it is larger than the ${MOST_FILE_BYTES / 1024 / 1024} MiB that the page opens`;
// A drag turns the model by one arrow key's step every this many pixels.
const PIXELS_PER_STEP = 10;

const canvas = document.getElementById('canvas');
let shownName = SHIPPED_MODEL;
let viewerStarted = null;

class Refusal extends Error {}

function shown(attempt, triangles, skipped) {
    shownName = attempt.name;
    showModel(attempt, triangles, skipped);
}

// Opens blob, the model of attempt: a .msh file in the module, any other in
// the import worker with companions ({ files } given with it or the
// { modelHref } whose folder holds them).
async function openModel(attempt, blob, companions) {
    if (blob.size === 0) return refuse(attempt, 'the file is empty');
    if (blob.size > MOST_FILE_BYTES) return refuse(attempt, TOO_LARGE);
    if (extensionOf(attempt.name) === MESH_EXTENSION) {
        const bytes = new Uint8Array(await blob.arrayBuffer());
        if (!isLive(attempt)) return;
        const opened = viewer.openMeshBytes(bytes);
        return opened.refusal ? refuse(attempt, opened.refusal) : shown(attempt, opened.triangles);
    }
    const job = { name: attempt.name, model: blob, ...companions, mostTriangles: viewer.mostTriangles() };
    const { outcome, cancel } = importModel(job, (fraction, step) => showProgress(attempt, fraction, step));
    attempt.onSetAside = cancel;
    const imported = await outcome;
    if (!isLive(attempt)) return;
    if (imported.refusal) return refuse(attempt, imported.refusal);
    return shown(attempt, viewer.showTriangles(imported.triangles), imported.skipped);
}

// Runs an attempt's work so that whatever goes wrong ends it refused.
function attemptOpening(name, work) {
    const attempt = beginAttempt(name);
    work(attempt).catch((error) => {
        refuse(attempt, error instanceof Refusal ? error.message : `cannot show it: ${error.message ?? error}`);
    });
}

function openFiles(fileList) {
    const files = [...fileList];
    if (files.length === 0) return;
    const chosen = chooseModel(files.map((file) => file.name));
    if (chosen.refusal) return refuseAll(chosen.refusal);
    const model = files.find((file) => file.name === chosen.model);
    const companions = files.filter((file) => file !== model).map((file) => ({ path: file.name, blob: file }));
    attemptOpening(model.name, (attempt) => openModel(attempt, model, { files: companions }));
}

// The model at url as a Blob, read with progress and never past the size
// limit; set aside, the attempt stops the download.
async function fetchModel(url, attempt) {
    const download = new AbortController();
    attempt.onSetAside = () => download.abort();
    let response;
    try {
        response = await fetch(url, { signal: download.signal });
    } catch (error) {
        throw new Refusal(`cannot fetch it: ${error.message}`);
    }
    if (!response.ok) throw new Refusal(`the server gives ${response.status} ${response.statusText}`.trim());
    const length = Number(response.headers.get('Content-Length'));
    if (length > MOST_FILE_BYTES) throw new Refusal(TOO_LARGE);
    const reader = response.body.getReader();
    const chunks = [];
    let read = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        read += value.byteLength;
        if (read > MOST_FILE_BYTES) {
            reader.cancel();
            throw new Refusal(TOO_LARGE);
        }
        chunks.push(value);
        // Content-Length counts the bytes sent, which a compressed answer outgrows.
        if (length > 0) showProgress(attempt, Math.min(1, read / length));
    }
    return new Blob(chunks);
}

// A URL's path as a file name: a % that starts no escape stays as it is.
function decodedPath(path) {
    try {
        return decodeURIComponent(path);
    } catch {
        return path;
    }
}

function openAddress(name) {
    const address = modelAddress(name, location.href);
    if (address.refusal) return refuseAll(address.refusal);
    const fileName = baseName(decodedPath(address.url.pathname));
    if (!fileName) return refuseAll(`?model=${name}: it names no file`);
    const chosen = chooseModel([fileName]);
    if (chosen.refusal) return refuseAll(chosen.refusal);
    attemptOpening(fileName, async (attempt) => {
        const blob = await fetchModel(address.url, attempt);
        if (isLive(attempt)) await openModel(attempt, blob, { modelHref: address.url.href });
    });
}

function bandsText() {
    return ['dark', 'middle', 'bright'].map((id) => document.getElementById(id).value).join(',');
}

function setBands() {
    const set = viewer.setBands(bandsText());
    if (set.refusal) tell('refused', `bands ${bandsText()}: ${set.refusal}`);
}

let savedUrl = null;

// Draws and reads the picture in one task: the canvas keeps no picture between tasks.
function savePicture() {
    viewer.drawFrame();
    canvas.toBlob((picture) => {
        if (!picture) return;
        if (savedUrl) URL.revokeObjectURL(savedUrl);
        savedUrl = URL.createObjectURL(picture);
        const link = document.createElement('a');
        link.href = savedUrl;
        link.download = `${shownName.replace(/\.[^.]*$/, '')}.png`;
        link.click();
    }, 'image/png');
}

function turnByDrags() {
    let drag = null;
    canvas.addEventListener('pointerdown', (event) => {
        if (event.button !== 0) return;
        canvas.setPointerCapture(event.pointerId);
        canvas.focus();
        drag = { x: event.clientX, y: event.clientY };
    });
    canvas.addEventListener('pointermove', (event) => {
        if (!drag) return;
        const yaw = Math.trunc((event.clientX - drag.x) / PIXELS_PER_STEP);
        const pitch = Math.trunc((event.clientY - drag.y) / PIXELS_PER_STEP);
        if (yaw === 0 && pitch === 0) return;
        drag.x += yaw * PIXELS_PER_STEP;
        drag.y += pitch * PIXELS_PER_STEP;
        viewer.turn(yaw, pitch);
    });
    for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
        canvas.addEventListener(end, () => { drag = null; });
    }
}

// The controls are enabled once the viewer runs; a drop waits for it, and is
// never the browser's (which would leave the page for the file).
function setUpControls() {
    const picker = document.getElementById('file');
    picker.addEventListener('change', () => {
        const files = [...picker.files];
        picker.value = '';
        openFiles(files);
    });
    document.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        const files = [...event.dataTransfer.files];
        viewerStarted.then(() => openFiles(files));
    });
    for (const id of ['dark', 'middle', 'bright']) {
        for (const change of ['input', 'change']) document.getElementById(id).addEventListener(change, setBands);
    }
    document.getElementById('save').addEventListener('click', savePicture);
    const size = document.getElementById('size');
    size.addEventListener('change', () => viewer.setCanvasSize(Number(size.value)));
}

function startUp() {
    if (location.protocol === 'file:') {
        return refuseAll('This page must be served, not opened as a file: serve its folder, ' +
                         'e.g. with scripts/serve-web.sh, and open the address it gives.');
    }
    if (!document.createElement('canvas').getContext('webgl')) {
        return refuseAll('This browser gives the page no WebGL, which the viewer draws with.');
    }
    const attempt = beginAttempt(SHIPPED_MODEL);
    viewerStarted = viewer.startViewer(canvas, (line) => console.log(line)).then((triangles) => {
        shown(attempt, triangles);
        document.querySelectorAll('.control').forEach((control) => { control.disabled = false; });
        turnByDrags();
    }, (reason) => {
        refuse(attempt, reason);
        return new Promise(() => {});  // nothing is opened without the viewer
    });
    setUpControls();
    const named = new URLSearchParams(location.search).get('model');
    if (named !== null) viewerStarted.then(() => openAddress(named));
}

startUp();
