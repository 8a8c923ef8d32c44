#!/usr/bin/env python3
"""Tests of the link checker (tools/linkcheck.py), run by CTest.

    linkcheck_test.py fixture
        Checks the fixture folder pages/ (each link's text says whether it is dead) and
        compares the whole output with pages.expected; the exit status must be 1.

    linkcheck_test.py examples KROSCRIBE VQDEBUG
        Runs the programs over the bundled examples with the default templates, as
        tools/examples.sh does (kroscribe in a folder holding the templates, kroscribe -r -o
        into a folder, vqdebug on the node example), each into a temporary folder, and
        checks every folder. Every dead link must be one that KNOWN_DEAD expects, and every
        entry of KNOWN_DEAD must still be found: an entry that no longer matches means the
        pages were mended and the entry is to be removed.
"""

import fnmatch
import glob
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TOP, "tools"))
import linkcheck  # noqa: E402

# Dead links the default pages are known to have, as (run, page glob, link pattern, why):
# none today. An entry is for a dead link that a change must leave for a while.
KNOWN_DEAD = []


def fixture():
    out = io.StringIO()
    _, _, dead = linkcheck.Checker(os.path.join(HERE, "pages")).run(out)
    with open(os.path.join(HERE, "pages.expected"), encoding="utf-8") as f:
        expected = f.read()
    if out.getvalue() != expected:
        sys.stdout.write("output differs from pages.expected:\n" + out.getvalue())
        return 1
    status = linkcheck.main(["linkcheck.py", os.path.join(HERE, "pages")])
    if status != 1 or not dead:
        sys.stdout.write("exit status %d, expected 1\n" % status)
        return 1
    return 0


def search_links(pages):
    """The links the index page's search makes from the data beside it, as its script makes
    them: each path segment URI-encoded, ".html", and "#L<line>" for a function with a line."""
    path = os.path.join(pages, "kroSearch.js")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = "(window.kroSearch=window.kroSearch||[]).push("
    data = json.loads(text[len(start):-len(");\n")])
    groups = list(data.get("f", []))
    for key in data.get("s", ""):
        with open(os.path.join(pages, "kroSearch-%s.js" % key), encoding="utf-8") as f:
            shard = f.read()
        groups += json.loads(shard[len(start):-len(");\n")])["f"]

    def href(page):
        return "/".join(urllib.parse.quote(part, safe="") for part in page.split("/")) + ".html"

    links = ["#" + urllib.parse.quote("cat-" + name, safe="") for name in data["c"]]
    links += [href(page[0]) for page in data["p"]]
    for group in groups:
        page = href(data["p"][group[0]][0])
        links += [page + ("#L%d" % line if line > 0 else "") for line in group[3::2]]
    return links


def run(folder, command, cwd):
    """Runs command in cwd (made, with the default templates in it)."""
    os.makedirs(cwd, exist_ok=True)
    for template in glob.glob(os.path.join(TOP, "templates", "*.template")):
        shutil.copy(template, cwd)
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=120)
    if result.returncode != 0:
        sys.stdout.write("%s exited with %d:\n%s" % (command, result.returncode,
                                                     result.stdout.decode(errors="replace")))
        return False
    return True


def examples(kroscribe, vqdebug):
    examples_dir = os.path.join(TOP, "examples")
    parts = [os.path.join(examples_dir, name) for name in ("engine", "tools", "node")]
    with tempfile.TemporaryDirectory(prefix="kro-linkcheck-") as work:
        runs = [
            ("examples", os.path.join(work, "examples"), [kroscribe] + parts,
             os.path.join(work, "examples")),
            ("recursive", os.path.join(work, "recursive", "out"),
             [kroscribe, "-r", "-o", "out", examples_dir], os.path.join(work, "recursive")),
            ("vqdebug", os.path.join(work, "vqdebug"),
             [vqdebug, os.path.join(examples_dir, "node", "vqLamp.cxx")],
             os.path.join(work, "vqdebug")),
        ]
        # The real corpus beside the project, when it is there: flat, and as a tree with the
        # headers, so that pages sit in folders and link across them.
        corpus = os.path.join(TOP, "..", "shared", "corpus", "vtk-filters", "src")
        if os.path.isdir(corpus):
            runs += [
                ("corpus", os.path.join(work, "corpus", "out"),
                 [kroscribe, "-q", "-o", "out", corpus], os.path.join(work, "corpus")),
                ("corpus-tree", os.path.join(work, "corpus-tree", "out"),
                 [kroscribe, "-q", "-r", "-x", ".h", "-o", "out", os.path.dirname(corpus)],
                 os.path.join(work, "corpus-tree")),
            ]
        else:
            sys.stdout.write("no corpus at %s: its runs are left out\n" % corpus)
        failed = False
        used = set()
        for name, pages, command, cwd in runs:
            if not run(name, command, cwd):
                failed = True
                continue
            sys.stdout.write("== %s\n" % name)
            out = io.StringIO()
            count, _, dead = linkcheck.Checker(pages).run(out)
            sys.stdout.write(out.getvalue())
            if count == 0:
                sys.stdout.write("%s: no pages written\n" % name)
                failed = True
            # The links of the search, as if the index page held them.
            index = linkcheck.Checker(pages)
            found = search_links(pages)
            sys.stdout.write("%d search links\n" % len(found))
            for link in found:
                if not index.resolves(os.path.join(index.folder, "kroIndex.html"), link):
                    dead.append(("kroIndex.html", link))
                    sys.stdout.write("kroIndex.html (search): %s\n" % link)
            for page, link in dead:
                known = [i for i, (run_glob, page_glob, pattern, _) in enumerate(KNOWN_DEAD)
                         if fnmatch.fnmatchcase(name, run_glob)
                         and fnmatch.fnmatchcase(page, page_glob)
                         and re.fullmatch(pattern, link)]
                if known:
                    used.update(known)
                else:
                    sys.stdout.write("UNEXPECTED dead link (%s) %s: %s\n" % (name, page, link))
                    failed = True
        for i, (run_glob, page_glob, pattern, why) in enumerate(KNOWN_DEAD):
            if i not in used:
                sys.stdout.write("FIXED: no dead link matches KNOWN_DEAD entry (%s, %s, %s: %s);"
                                 " remove it from the list\n" % (run_glob, page_glob, pattern, why))
                failed = True
        return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "fixture":
        return fixture()
    if len(argv) == 4 and argv[1] == "examples":
        return examples(os.path.abspath(argv[2]), os.path.abspath(argv[3]))
    sys.stderr.write("usage: linkcheck_test.py fixture | examples KROSCRIBE VQDEBUG\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
