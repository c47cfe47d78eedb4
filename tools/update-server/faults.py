"""Faults that the update server injects into its answers, for tests.

A fault is a name with parameters, written on the command line as
"name,key=value,..." (for example "status,code=404,path=download") and on the
control endpoint as the query "name=status&code=404&path=download".

    refuse                    reset the connection once the request is read
    drop                      close the connection without an answer
    stall[,seconds=S][,after=N]
                              send nothing for S seconds (default: until the
                              client goes away), before the answer or after N
                              bytes of its body
    status,code=C             answer with status C and a small HTML error page
    length,delta=D            announce a Content-Length D bytes off the body
                              that is sent, then close the connection
    size,delta=D              send a body D bytes longer (padding) or shorter
                              than the file, with a matching Content-Length
    cut[,after=N]             announce the whole body, send N bytes of it
                              (default: half) and close the connection
    slow[,chunk=N][,delay=S]  send the body in pieces of N bytes (default 64)
                              with S seconds between them (default 0.05)

Every fault also takes path=update|download|rtf (default: all three) and
count=N (the next N matching requests; default: every one).
"""

import threading

PATHS = {"update": "/update/update.php",
         "download": "/update/download.php",
         "rtf": "/update/rtf.php"}

# Parameters of each fault with their defaults (None: not set).
KINDS = {
    "refuse": {},
    "drop": {},
    "stall": {"seconds": None, "after": None},
    "status": {"code": None},
    "length": {"delta": None},
    "size": {"delta": None},
    "cut": {"after": None},
    "slow": {"chunk": 64, "delay": 0.05},
}
REQUIRED = {("status", "code"), ("length", "delta"), ("size", "delta")}
FLOATS = {"seconds", "delay"}


class FaultError(ValueError):
    pass


class Fault:
    def __init__(self, params):
        params = dict(params)
        self.name = params.pop("name", None)
        if self.name not in KINDS:
            raise FaultError("unknown fault %r (known: %s)" % (self.name, ", ".join(KINDS)))
        path = params.pop("path", None)
        if path is not None and path not in PATHS:
            raise FaultError("unknown path %r (known: %s)" % (path, ", ".join(PATHS)))
        self.path = PATHS[path] if path else None
        self.count = self._number("count", params.pop("count", None), int)
        if self.count is not None and self.count < 1:
            raise FaultError("count must be at least 1")
        self.values = dict(KINDS[self.name])
        for key, text in params.items():
            if key not in self.values:
                raise FaultError("fault %s takes no parameter %r" % (self.name, key))
            self.values[key] = self._number(key, text, float if key in FLOATS else int)
        for kind, key in REQUIRED:
            if kind == self.name and self.values[key] is None:
                raise FaultError("fault %s needs %s=" % (self.name, key))
        if self.name == "status" and not 100 <= self.values["code"] <= 999:
            raise FaultError("status code out of range")
        if self.name == "slow" and self.values["chunk"] < 1:
            raise FaultError("chunk must be at least 1")

    @staticmethod
    def _number(key, text, kind):
        if text is None or not isinstance(text, str):
            return text
        try:
            return kind(text)
        except ValueError:
            raise FaultError("%s=%r is not a number" % (key, text))

    def __getitem__(self, key):
        return self.values[key]

    @classmethod
    def from_spec(cls, spec):
        """"name,key=value,..." from the command line."""
        name, *rest = spec.split(",")
        params = {"name": name}
        for item in rest:
            key, sep, value = item.partition("=")
            if not sep:
                raise FaultError("%r in %r is not key=value" % (item, spec))
            params[key] = value
        return cls(params)


class FaultSet:
    """The active faults; the first one that matches a request applies."""

    def __init__(self):
        self._lock = threading.Lock()
        self._faults = []

    def add(self, fault):
        with self._lock:
            self._faults.append(fault)

    def clear(self):
        with self._lock:
            self._faults.clear()

    def take(self, path):
        """The fault for a request to path, used up once when counted."""
        with self._lock:
            for fault in self._faults:
                if fault.path is None or fault.path == path:
                    if fault.count is not None:
                        fault.count -= 1
                        if fault.count == 0:
                            self._faults.remove(fault)
                    return fault
        return None
