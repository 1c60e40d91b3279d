// The import worker: reads one model at a time with three.js's loaders and
// places its triangle meshes with the model steps' module, off the page's
// thread, and posts back the triangles for the viewer to show.
//
// A job: { name, model (a Blob), files ([{ path, blob }], the files given
// with it) or modelHref (the address it came from, whose folder holds the
// files it names), mostTriangles }.
// Posted back: { progress, step } while reading ('reading') and making
// smooth normals ('normals'), then once { triangles (an ArrayBuffer of the
// viewer's triangle records, transferred), skipped } or { refusal } (what is
// wrong, without the file's name).
import './worker-environment.js';
import { LoadingManager } from 'three';

import { loadScene, refusalBeforeReading } from './import-loaders.js';
import { companionPath, extensionOf, findCompanion, isBeside } from './model-files.js';
import { placeParts } from './model-steps.js';
import { reasonOf } from './refusal-reasons.js';
import { partsOf, triangleMeshesOf } from './scene-parts.js';

// Where a loader is sent for a file that it may not or cannot have: fetching
// it fails, and the job says why from its own notes.
const NOWHERE = 'about:blank';
// A data: URI holds the file itself.
const SELF_CONTAINED = /^data:/;

let finishJob = null;

// Posts a step's progress, once for each whole per cent.
function progressOf(step) {
    let posted = -1;
    return (fraction) => {
        const percent = Math.floor(fraction * 100);
        if (percent === posted) return;
        posted = percent;
        postMessage({ progress: fraction, step });
    };
}

// A manager that gives the loaders the job's files: the model itself, and
// the files it names, from those given with it or from its folder. Names
// refused are noted in problems.
function managerFor(job, problems, blobUrls) {
    const blobUrl = (blob) => {
        const url = URL.createObjectURL(blob);
        blobUrls.push(url);
        return url;
    };
    const modelUrl = job.modelHref ?? job.name;
    const files = new Map((job.files ?? []).map(({ path, blob }) => [path, blob]));
    const refuse = (problem) => {
        problems.push(problem);
        return NOWHERE;
    };
    // A name as the model gives it: loaders join it to the model's folder.
    const folder = modelUrl.slice(0, modelUrl.lastIndexOf('/') + 1) || './';
    const named = (url) => (url.startsWith(folder) ? url.slice(folder.length) : url);
    const manager = new LoadingManager();
    manager.setURLModifier((url) => {
        if (url === modelUrl) return blobUrl(job.model);
        if (SELF_CONTAINED.test(url)) return url;
        if (job.modelHref) return isBeside(url, job.modelHref) ? url : refuse(`it names ${named(url)}, outside its folder`);
        const path = companionPath(url);
        if (!path) return refuse(`it names ${named(url)}, outside its folder`);
        const file = findCompanion(path, files);
        return file ? blobUrl(file) : refuse(`it names ${path}, which was not given with it`);
    });
    return { manager, modelUrl };
}

async function importModel(job) {
    const problems = [];
    const blobUrls = [];
    try {
        const early = await refusalBeforeReading(extensionOf(job.name), job.model, job.mostTriangles);
        if (early) return { refusal: early };
        const { manager, modelUrl } = managerFor(job, problems, blobUrls);
        let scene;
        try {
            scene = await loadScene(extensionOf(job.name), modelUrl, manager, job.mostTriangles, progressOf('reading'));
        } catch (error) {
            return { refusal: problems[0] ?? reasonOf(error) };
        }
        const { meshes, triangles, vertices, skipped } = triangleMeshesOf(scene);
        if (triangles === 0) return { refusal: skipped ? 'it has points or lines but no triangles' : 'it has no triangles' };
        if (triangles > job.mostTriangles) {
            return { refusal: `it has ${triangles} triangles, more than the ${job.mostTriangles} that the page shows` };
        }
        // A model may name more vertices than its triangles use: the page copies them all.
        if (vertices > 3 * job.mostTriangles) {
            return { refusal: `it has ${vertices} vertices, more than the ${3 * job.mostTriangles} that the page takes` };
        }
        const placed = await placeParts(job.name, partsOf(meshes), progressOf('normals'));
        return placed.refusal ? placed : { triangles: placed.triangles, skipped, transfer: [placed.triangles] };
    } finally {
        blobUrls.forEach((url) => URL.revokeObjectURL(url));
    }
}

self.onmessage = ({ data: job }) => {
    let finished = false;
    finishJob = (outcome) => {
        if (finished) return;
        finished = true;
        const { transfer = [], ...message } = outcome;
        postMessage(message, transfer);
    };
    importModel(job).then(finishJob, (error) => finishJob({ refusal: reasonOf(error) }));
};

// A loader that throws in a callback of its own ends the job all the same.
self.addEventListener('error', (event) => {
    event.preventDefault();
    finishJob?.({ refusal: reasonOf(event.error ?? event.message) });
});
self.addEventListener('unhandledrejection', (event) => {
    event.preventDefault();
    finishJob?.({ refusal: reasonOf(event.reason) });
});
