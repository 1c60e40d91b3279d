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

// Starts reading name; an attempt still reading is set aside (refused) first.
export function beginAttempt(name) {
    if (current && !current.ended) {
        const setAside = current;
        setAside.onSetAside?.();
        end(setAside, 'refused', `${setAside.name}: set aside for ${name}`);
    }
    current = { name, ended: false, onSetAside: null };
    show('busy', `Reading ${name}...`);
    return current;
}

export function showProgress(attempt, fraction) {
    if (!attempt.ended) show('busy', `Reading ${attempt.name}... ${Math.floor(fraction * 100)} %`);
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

// A refusal of no file: the page itself cannot open models here.
export function refuseAll(text) {
    end({ ended: false }, 'refused', text);
}

// A line that is no attempt's end, leaving data-opens as it is.
export function tell(state, text) {
    show(state, text);
}
