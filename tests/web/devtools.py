"""A small client of Chromium's DevTools protocol: starts Debian's chromium
headless in a profile of its own, talks to it over one WebSocket and gives
each tab a session of its own on it (the protocol's flat sessions)."""
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM = '/usr/bin/chromium'
# WebGL on the CPU, and nothing that reaches out on its own.
CHROMIUM_FLAGS = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync']


class DevToolsError(Exception):
    pass


def wait_until(condition, timeout, interval=0.05):
    """Calls condition until it returns something true, for at most timeout
    seconds; returns that, or the last false value when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


class Connection:
    """The browser's WebSocket: commands wait for their answers; events are
    kept, in order, under their session (None for the browser's own)."""

    def __init__(self, url):
        # Chromium refuses a connection whose Origin header it does not know.
        self._socket = websocket.create_connection(url, suppress_origin=True)
        self._lock = threading.Condition()
        self._next_id = 0
        self._answers = {}
        self._events = {}
        self._listeners = {}
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        try:
            while True:
                message = json.loads(self._socket.recv())
                with self._lock:
                    if 'id' in message:
                        self._answers[message['id']] = message
                    else:
                        self._events.setdefault(message.get('sessionId'), []).append(message)
                    listener = self._listeners.get((message.get('sessionId'), message.get('method')))
                    self._lock.notify_all()
                if listener and 'id' not in message:
                    listener(message['params'])
        except (websocket.WebSocketException, OSError, ValueError):
            with self._lock:
                self._closed = True
                self._lock.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            message_id = self._next_id
        message = {'id': message_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        self._socket.send(json.dumps(message))
        with self._lock:
            if not self._lock.wait_for(lambda: message_id in self._answers or self._closed, timeout):
                raise DevToolsError(f'{method}: no answer in {timeout} s')
            if message_id not in self._answers:
                raise DevToolsError(f'{method}: the browser closed the connection')
            answer = self._answers.pop(message_id)
        if 'error' in answer:
            raise DevToolsError(f"{method}: {answer['error'].get('message')}")
        return answer.get('result', {})

    def events(self, session, method):
        """The parameters of every event of that method seen so far."""
        with self._lock:
            return [e['params'] for e in self._events.get(session, []) if e['method'] == method]

    def listen(self, session, method, listener):
        """Calls listener(params) on the reader's thread for each such
        event from now on; it must not wait for the browser."""
        with self._lock:
            self._listeners[(session, method)] = listener

    def close(self):
        self._socket.close()


class Tab:
    """One page target, attached in a session of its own."""

    def __init__(self, connection, target_id, session):
        self.connection = connection
        self.target_id = target_id
        self.session = session
        self._workers = []
        self.unwatched_workers = []  # why a worker's requests could not be seen

    def send(self, method, timeout=30, **params):
        return self.connection.send(method, params, self.session, timeout)

    def events(self, method):
        """This tab's events of that method, its workers' included."""
        found = []
        for session in [self.session, *self._workers]:
            found += self.connection.events(session, method)
        return found

    def follow_workers(self):
        """Attaches to each worker of the tab as it starts, held until its
        network events are on, so that none of its requests goes unseen."""
        self.connection.listen(self.session, 'Target.attachedToTarget', self._attached)
        self.send('Target.setAutoAttach', autoAttach=True, waitForDebuggerOnStart=True, flatten=True)

    def _attached(self, params):
        self._workers.append(params['sessionId'])
        threading.Thread(target=self._start_worker, args=(params['sessionId'],), daemon=True).start()

    def _start_worker(self, session):
        # A worker may start as its tab or the browser closes.
        try:
            self.connection.send('Network.enable', None, session)
        except (DevToolsError, OSError, websocket.WebSocketException) as error:
            self.unwatched_workers.append(str(error))
        try:
            self.connection.send('Runtime.runIfWaitingForDebugger', None, session)
        except (DevToolsError, OSError, websocket.WebSocketException):
            pass  # it ended already

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (a promise is awaited);
        raises DevToolsError when it throws."""
        result = self.send('Runtime.evaluate', timeout, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise DevToolsError(f"{expression[:80]}: {details.get('exception', {}).get('description', details)}")
        return result['result'].get('value')

    def object_of(self, expression):
        """A remote reference to what the expression gives, e.g. an element."""
        result = self.send('Runtime.evaluate', expression=expression)
        if 'exceptionDetails' in result or 'objectId' not in result['result']:
            raise DevToolsError(f'{expression}: no object')
        return result['result']['objectId']

    def close(self):
        self.connection.send('Target.closeTarget', {'targetId': self.target_id})


class Browser:
    """Headless Chromium in a new profile, with flags beside the usual,
    stopped and removed by close()."""

    def __init__(self, start_timeout=60, flags=()):
        self.profile = tempfile.mkdtemp(prefix='quillmere-chromium-')
        args = [CHROMIUM, *CHROMIUM_FLAGS, *flags, '--remote-debugging-port=0', f'--user-data-dir={self.profile}']
        if os.geteuid() == 0:
            args.append('--no-sandbox')  # chromium's sandbox refuses to run as root
        self._log = open(os.path.join(self.profile, 'chromium.log'), 'wb')
        self.process = subprocess.Popen(args + ['about:blank'], stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT)
        try:
            # Chromium writes its port and the browser's path once it listens.
            port_file = os.path.join(self.profile, 'DevToolsActivePort')
            lines = wait_until(lambda: self.process.poll() is not None or _lines_of(port_file, 2), start_timeout)
            if not isinstance(lines, list):
                raise DevToolsError(f'chromium did not start: {self.log()[-2000:]}')
            self.connection = Connection(f'ws://127.0.0.1:{lines[0]}{lines[1]}')
        except BaseException:
            self._stop(grace=0)
            raise

    def log(self):
        with open(os.path.join(self.profile, 'chromium.log'), errors='replace') as log:
            return log.read()

    def send(self, method, **params):
        return self.connection.send(method, params)

    def new_tab(self):
        target_id = self.send('Target.createTarget', url='about:blank')['targetId']
        session = self.send('Target.attachToTarget', targetId=target_id, flatten=True)['sessionId']
        return Tab(self.connection, target_id, session)

    def close(self):
        try:
            self.send('Browser.close')
        except (DevToolsError, websocket.WebSocketException, OSError):
            pass
        self.connection.close()
        self._stop(grace=10)

    def _stop(self, grace):
        try:
            self.process.wait(grace)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def _lines_of(path, count):
    """The file's first count lines once it has them all, else None."""
    try:
        with open(path) as file:
            lines = file.read().splitlines()
    except FileNotFoundError:
        return None
    return lines[:count] if len(lines) >= count else None
