#!/usr/bin/env python3
"""Checks the local links of a folder of HTML pages, without a network and without scripts.

    python3 tools/linkcheck.py FOLDER

Every *.html page under FOLDER (in sub-folders too) is read as written. Each href and src
value that is local (no scheme such as http:, https:, mailto: or javascript:, and not
//host/...) must name an existing file, relative to the page's folder; a query is ignored and
%XX escapes are decoded. A "#fragment", on its own or after a page's name, must match an id
of some element, or the name of an <a> element, in the target page as written (percent-
decoded or not, as a browser tries both); an empty fragment ("#") is the top of the page.
Fragments into files that are not HTML are not checked.

Each dead link is printed as "PAGE: HREF" (PAGE relative to FOLDER, in the order the pages
and their links come), then a summary "N pages, L links, D dead". Exit status: 0 when
nothing is dead, 1 when something is, 2 when FOLDER cannot be read.
"""

import html.parser
import os
import re
import sys
import urllib.parse

_SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.\-]*:")
_HTML = (".html", ".htm")


class _PageParser(html.parser.HTMLParser):
    """Collects the anchors (ids and <a name>) and the href/src values of one page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.anchors = set()
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name == "id" or (name == "name" and tag == "a"):
                self.anchors.add(value)
            elif name in ("href", "src"):
                self.links.append(value)

    handle_startendtag = handle_starttag


def _parse(path):
    parser = _PageParser()
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        parser.feed(f.read())
    parser.close()
    return parser


def _is_local(link):
    link = link.strip()
    return not _SCHEME.match(link) and not link.startswith("//")


class Checker:
    """Checks every page under a folder; reads each target page once."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self._pages = {}  # absolute path -> _PageParser

    def page(self, path):
        if path not in self._pages:
            self._pages[path] = _parse(path)
        return self._pages[path]

    def pages(self):
        found = []
        for top, dirs, files in os.walk(self.folder):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(_HTML):
                    found.append(os.path.join(top, name))
        return found

    def resolves(self, page, link):
        """Whether the local link written in page leads to a file and, if it has one, to
        its fragment."""
        target, _, fragment = link.strip().partition("#")
        target = target.partition("?")[0]
        if target:
            path = os.path.normpath(
                os.path.join(os.path.dirname(page), urllib.parse.unquote(target)))
            if not os.path.isfile(path):
                return False
        else:
            path = page
        if not fragment or not path.endswith(_HTML):
            return True
        anchors = self.page(path).anchors
        return fragment in anchors or urllib.parse.unquote(fragment) in anchors

    def run(self, out):
        """Writes the dead links and the summary to out; returns (pages, links, dead) where
        dead is the list of (page, link) pairs."""
        pages = self.pages()
        links = 0
        dead = []
        for page in pages:
            for link in self.page(page).links:
                if not _is_local(link):
                    continue
                links += 1
                if not self.resolves(page, link):
                    relative = os.path.relpath(page, self.folder)
                    dead.append((relative, link))
                    out.write("%s: %s\n" % (relative, link))
        out.write("%d pages, %d links, %d dead\n" % (len(pages), links, len(dead)))
        return len(pages), links, dead


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: linkcheck.py FOLDER\n")
        return 2
    if not os.path.isdir(argv[1]):
        sys.stderr.write("linkcheck.py: %s is not a folder\n" % argv[1])
        return 2
    _, _, dead = Checker(argv[1]).run(sys.stdout)
    return 1 if dead else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
