"""A go-between for one X client's connections that holds back the
SendEvent requests of every connection but the client's first.

SDL's X backend talks to the server over two connections; the second one
carries only the wake-up messages of SDL's own event wait. Holding those
back for a while makes the server see a wake-up after everything the game
asks for on its first connection, the window's destruction included, as a
loaded server now and then does by itself.

    lag = XLag(x)         # x: an XServer; listens on a loopback TCP port
    env["DISPLAY"] = lag.display
    ...
    lag.stop()
"""
import socket
import threading
import time

SEND_EVENT = 25  # the request's major opcode, its first byte


class XLag:
    def __init__(self, x, hold=2.0):
        self.real = "/tmp/.X11-unix/X" + x.display.lstrip(":").split(".")[0]
        self.hold = hold
        self.connections = 0
        self.held = 0
        self.sockets = []
        # The kernel picks the port, so nothing else holds it; the display
        # number is the port less X's 6000.
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        port = self.listener.getsockname()[1]
        self.display = "127.0.0.1:%d" % (port - 6000)
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.real)
            self.connections += 1
            self.sockets += [client, server]
            lagged = self.connections > 1
            threading.Thread(target=self._pump, args=(client, server, lagged), daemon=True).start()
            threading.Thread(target=self._pump, args=(server, client, False), daemon=True).start()

    def _pump(self, source, sink, lagged):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                # SDL flushes each wake-up at once, so one starts the data read.
                if lagged and data[0] == SEND_EVENT:
                    self.held += 1
                    time.sleep(self.hold)
                sink.sendall(data)
        except OSError:
            pass
        try:
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def stop(self):
        self.listener.close()
        for s in self.sockets:
            s.close()
