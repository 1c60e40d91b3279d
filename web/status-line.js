// The status line: one attempt to open a model at a time, each ending shown
// or refused once (data-opens counts the ends); busy with progress between.
const status = document.getElementById('status');
let opens = 0;
let current = null;

function show(state, text) {
    status.dataset.state = state;
    if (status.textContent !== text) status.textContent = text;
}

function end(attempt, state, text) {
    if (attempt.ended) return;
    attempt.ended = true;
    attempt.onSetAside = null;
    show(state, text);
    status.dataset.opens = String(++opens);
}

// Stops the attempt still reading, if any, for what comes next: it ends
// refused, so that its progress and its end do not overwrite the new line.
function setAsideFor(next) {
    if (!current || current.ended) return;
    const setAside = current;
    setAside.onSetAside?.();
    end(setAside, 'refused', `${setAside.name}: set aside for ${next}`);
}

// Starts reading name; an attempt still reading is set aside (refused) first.
export function beginAttempt(name) {
    setAsideFor(name);
    current = { name, ended: false, onSetAside: null };
    show('busy', `Reading ${name}...`);
    return current;
}

// What the import worker's steps do, in the line.
const STEP_LINES = {
    reading: (name) => `Reading ${name}...`,
    normals: (name) => `Making smooth normals for ${name}...`,
};

export function showProgress(attempt, fraction, step = 'reading') {
    if (!attempt.ended) show('busy', `${STEP_LINES[step](attempt.name)} ${Math.floor(fraction * 100)} %`);
}

export function isLive(attempt) {
    return !attempt.ended;
}

function counted(number, one, many) {
    return `${String(number).replace(/\B(?=(\d{3})+(?!\d))/g, ' ')} ${number === 1 ? one : many}`;
}

// skipped: the points and lines of the model, which the viewer does not draw.
export function showModel(attempt, triangles, skipped = 0) {
    const leftOut = skipped ? ` (${counted(skipped, 'object of points or lines', 'objects of points or lines')} left out)` : '';
    end(attempt, 'shown', `${attempt.name}: ${counted(triangles, 'triangle', 'triangles')}${leftOut}`);
}

export function refuse(attempt, reason) {
    end(attempt, 'refused', `${attempt.name}: ${reason}`);
}

// A refusal of no one file (two models at once, an address refused, or no
// place to open models in); an attempt still reading is set aside for it.
export function refuseAll(text) {
    setAsideFor('what came after it');
    end({ ended: false }, 'refused', text);
}

// A line that is no attempt's end, leaving data-opens as it is.
export function tell(state, text) {
    show(state, text);
}
