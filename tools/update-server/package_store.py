"""The answers of the update server, read from a data folder on every request.

Folder layout (every part optional):

    lists/<catid>.xml                      package list of a product category
    custom/<customid>/lists/<catid>.xml    a customer's own list for that category
    packages/<id>.dat                      package file of package <id>
    rtf/<textid>_<lang>.rtf                page text <textid> in language <lang>

A list file holds "package" elements under a root element of any name, each
with "id", "name", "version", "filesize" and "flags" children. "filesize" may
be "auto" (or left out): the size of packages/<id>.dat, or -1 when there is
none. "flags" defaults to 0. A package with an "option" child is offered only
when the request names that option. Other elements are ignored.
"""

import os
import xml.etree.ElementTree as ET
from urllib.parse import unquote_plus


class NotFound(Exception):
    """The request names nothing that the folder holds."""


class BadRequest(Exception):
    """The request's parameters are missing or malformed."""


def parse_query(query):
    """Query text to a dict of decoded values; "options" becomes a list.

    Option values are split on the literal commas first and decoded one by
    one, so an encoded comma stays part of its option.
    """
    params = {}
    for pair in query.split("&") if query else []:
        key, _, raw = pair.partition("=")
        key = unquote_plus(key)
        if key == "options":
            params[key] = [unquote_plus(v) for v in raw.split(",")] if raw else []
        else:
            params[key] = unquote_plus(raw)
    return params


def integer_param(params, name, required=True):
    if name not in params:
        if required:
            raise BadRequest("missing parameter " + name)
        return None
    try:
        return int(params[name], 10)
    except ValueError:
        raise BadRequest("parameter %s is not an integer: %r" % (name, params[name]))


def _escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def _child_text(element, name, default=None):
    found = element.findall(name)
    if not found:
        return default
    return (found[-1].text or "").strip()


class PackageStore:
    def __init__(self, root):
        self.root = os.path.abspath(root)

    def _path(self, *parts):
        return os.path.join(self.root, *parts)

    def _read(self, path):
        try:
            with open(path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            raise NotFound(os.path.relpath(path, self.root))

    def package_file(self, query):
        params = parse_query(query)
        package_id = integer_param(params, "id")
        return self._read(self._path("packages", "%d.dat" % package_id))

    def rtf_text(self, query):
        """The text in the asked language, else in language 1."""
        params = parse_query(query)
        text_id = integer_param(params, "id")
        lang = integer_param(params, "lang")
        for number in (lang, 1):
            path = self._path("rtf", "%d_%d.rtf" % (text_id, number))
            if os.path.isfile(path):
                return self._read(path)
        raise NotFound("rtf/%d_%d.rtf" % (text_id, lang))

    def package_list(self, query):
        """The package list for a category as the installer reads it."""
        params = parse_query(query)
        category = integer_param(params, "catid")
        integer_param(params, "update")
        custom = integer_param(params, "custom", required=False)
        options = set(params.get("options", []))

        name = "%d.xml" % category
        path = self._path("lists", name)
        if custom is not None and custom > 0:
            own = self._path("custom", str(custom), "lists", name)
            if os.path.isfile(own):
                path = own
        try:
            root = ET.fromstring(self._read(path))
        except ET.ParseError as e:
            raise ValueError("%s: %s" % (path, e))

        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<packages>"]
        for entry in root.findall("package"):
            option = _child_text(entry, "option")
            if option is not None and option not in options:
                continue
            lines += self._package_lines(entry, path)
        lines.append("</packages>")
        return ("\r\n".join(lines) + "\r\n").encode("utf-8")

    def _package_lines(self, entry, path):
        values = {}
        for field in ("id", "name", "version"):
            value = _child_text(entry, field)
            if value is None:
                raise ValueError("%s: a package without %s" % (path, field))
            values[field] = value
        values["filesize"] = _child_text(entry, "filesize", "auto")
        values["flags"] = _child_text(entry, "flags", "0")
        for field in ("id", "version", "filesize", "flags"):
            if not (field == "filesize" and values[field] == "auto"):
                try:
                    values[field] = str(int(values[field], 10))
                except ValueError:
                    raise ValueError("%s: %s is not an integer: %r" % (path, field, values[field]))
        if values["filesize"] == "auto":
            package = self._path("packages", "%s.dat" % values["id"])
            values["filesize"] = str(os.path.getsize(package)) if os.path.isfile(package) else "-1"
        lines = ["\t<package>"]
        for field in ("id", "name", "version", "filesize", "flags"):
            lines.append("\t\t<%s>%s</%s>" % (field, _escape(values[field]), field))
        lines.append("\t</package>")
        return lines
