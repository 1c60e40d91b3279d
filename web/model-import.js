// The page's side of the import worker: one job at a time; a worker that
// dies, or whose job is set aside, is ended and a new one made for the next.
let worker = null;

function endWorker() {
    worker?.terminate();
    worker = null;
}

// Reads and places a model in the worker (see import-worker.js for job);
// resolves with { triangles, skipped } or { refusal }, never rejects.
// onProgress hears the fraction of a step done, and the step. cancel(), for
// a job set aside, ends it unresolved.
export function importModel(job, onProgress) {
    worker ??= new Worker('import-worker.js');
    const busy = worker;
    let cancel = null;
    const outcome = new Promise((resolve) => {
        const done = (result) => {
            busy.onmessage = busy.onerror = busy.onmessageerror = null;
            resolve(result);
        };
        busy.onmessage = ({ data }) => {
            if ('progress' in data) onProgress(data.progress, data.step);
            else done(data);
        };
        busy.onerror = (event) => {
            event.preventDefault();
            endWorker();
            done({ refusal: `cannot read it: the reader stopped (${event.message || 'it did not start'})` });
        };
        busy.onmessageerror = () => {
            endWorker();
            done({ refusal: 'cannot read it: its meshes could not be passed to the page' });
        };
        cancel = () => {
            busy.onmessage = busy.onerror = busy.onmessageerror = null;
            if (worker === busy) endWorker();
        };
    });
    busy.postMessage(job);
    return { outcome, cancel };
}
