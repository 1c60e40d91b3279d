"""A folder served over HTTP on 127.0.0.1 from a thread of this process, at
the first free port from 9400 to 9499, as scripts/serve-web.sh serves the
page."""
import functools
import http.server
import threading

PORTS = range(9400, 9500)


class PageServer:
    def __init__(self, folder):
        class QuietHandler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        handler = functools.partial(QuietHandler, directory=folder)
        for port in PORTS:
            try:
                self.server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
                break
            except OSError:
                continue
        else:
            raise OSError(f'no free port from {PORTS.start} to {PORTS.stop - 1} on 127.0.0.1')
        self.host = f'127.0.0.1:{self.server.server_address[1]}'  # as a URL names it
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return f'http://{self.host}/{path}'

    def close(self):
        self.server.shutdown()
        self.server.server_close()
