#!/usr/bin/env python3
"""The files and the verdict of tools/soak.sh.

    soak.py make WORK FILES SEED   writes WORK/in (the inputs), WORK/list.txt (the
                                   list for --files-from), WORK/kinds.json and the
                                   inputs' digests, WORK/before.json
    soak.py check WORK             compares the run's report and outputs with what
                                   the replacement must give, prints the counts as
                                   "key=value" words and every problem on stderr
    soak.py strays WORK            prints every name in WORK/out that is not the
                                   output of a file the report gives as "ok"

Good files hold generated texts; bad ones are corrupt (a good file cut in half),
password-protected (tests/data/locked.ods), empty, unreadable and missing, one
in a hundred files of each kind, and one file has three sheets of 50,000 rows.
The replacement is "apple" -> "pear", case ignored.
"""
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"

# The reason each kind of bad file must be reported with (a part of it).
REASONS = {
    "corrupt": "damaged",
    "locked": "password",
    "empty": "the file is empty",
    "unreadable": "cannot be read",
    "missing": "does not exist",
}


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def make(work, count, seed):
    rng = random.Random(seed)
    inputs = os.path.join(work, "in")
    bad_each = max(1, count // 100)
    good = count - 5 * bad_each - 1
    if good < 1:
        sys.exit("soak.py: at least 7 files are needed")
    generate = [sys.executable, os.path.join(HERE, "make_spreadsheets.py")]
    subprocess.run(generate + ["--count", str(good), "--sheets", "3", "--rows", "20",
                               "--prefix", "good", inputs], check=True)
    subprocess.run(generate + ["--count", "1", "--sheets", "3", "--rows", "50000",
                               "--prefix", "large", inputs], check=True)
    kinds = {}
    for name in sorted(os.listdir(inputs)):
        kinds[os.path.join(inputs, name)] = "good"
    goods = sorted(path for path, kind in kinds.items() if kind == "good")
    locked = os.path.join(os.path.dirname(HERE), "tests", "data", "locked.ods")
    for n in range(1, bad_each + 1):
        path = lambda kind: os.path.join(inputs, "%s%04d.ods" % (kind, n))
        with open(rng.choice(goods), "rb") as f:
            whole = f.read()
        with open(path("corrupt"), "wb") as f:
            f.write(whole[: len(whole) // 2])
        shutil.copyfile(locked, path("locked"))
        open(path("empty"), "wb").close()
        shutil.copyfile(rng.choice(goods), path("unreadable"))
        for kind in ("corrupt", "locked", "empty", "unreadable", "missing"):
            kinds[path(kind)] = kind
    listed = sorted(kinds)
    rng.shuffle(listed)
    with open(os.path.join(work, "list.txt"), "w") as f:
        f.write("".join(path + "\n" for path in listed))
    with open(os.path.join(work, "kinds.json"), "w") as f:
        json.dump(kinds, f)
    with open(os.path.join(work, "before.json"), "w") as f:
        json.dump({path: digest(path) for path in kinds if os.path.exists(path)}, f)
    for path, kind in kinds.items():
        if kind == "unreadable":
            os.chmod(path, 0)


def sheet_texts(package):
    """The paragraphs of every cell of every sheet, sheet by sheet, repeated
    cells and rows spelt out."""
    with zipfile.ZipFile(package) as z:
        content = z.read("content.xml")
    sheets = []
    root = ElementTree.fromstring(content)
    for table in root.iter(TABLE + "table"):
        texts = []
        for row in table.iter(TABLE + "table-row"):
            cells = []
            for cell in row:
                if cell.tag not in (TABLE + "table-cell", TABLE + "covered-table-cell"):
                    continue
                text = "\n".join("".join(p.itertext()) for p in cell.iter(TEXT + "p"))
                cells += [text] * int(cell.get(TABLE + "number-columns-repeated", "1"))
            while cells and cells[-1] == "":
                cells.pop()
            if cells:
                texts += cells * int(row.get(TABLE + "number-rows-repeated", "1"))
        sheets.append(texts)
    return sheets


# The reason of a file whose load outlived its deadline (a stopped office).
HUNG_LOAD = "The file is not loaded again, as its load would most likely hang again."


def expected(texts):
    return [[re.sub("apple", "pear", t, flags=re.IGNORECASE) for t in sheet] for sheet in texts]


def check(work):
    with open(os.path.join(work, "kinds.json")) as f:
        kinds = json.load(f)
    with open(os.path.join(work, "before.json")) as f:
        before = json.load(f)
    records = {}
    report = os.path.join(work, "report", "report.jsonl")
    if os.path.exists(report):
        with open(report) as f:
            for line in f:
                record = json.loads(line)
                if record.get("type") == "file":
                    records[record["input"]] = record
    counts = dict(ok=0, expected=0, wrong=0, lost=0, hung=0, changed=0, retried=0)
    problems = []
    for path, kind in sorted(kinds.items()):
        record = records.get(path)
        if kind == "good":
            if record is not None and record["status"] == "failed" \
                    and HUNG_LOAD in (record.get("reason") or ""):
                # The file whose load met the stopped office: given up after
                # the deadline, not loaded again (soak.sh allows one a stop).
                counts["hung"] += 1
                continue
            if record is None or record["status"] != "ok" or not record.get("output") \
                    or not os.path.exists(record["output"]):
                counts["lost"] += 1
                problems.append("lost: %s: %s" % (path, record and record.get("reason")))
                continue
            os.chmod(path, 0o644)
            if sheet_texts(record["output"]) != expected(sheet_texts(path)):
                counts["wrong"] += 1
                problems.append("wrong content: %s" % record["output"])
                continue
            counts["ok"] += 1
        elif record is not None and record["status"] == "failed" \
                and REASONS[kind] in (record.get("reason") or ""):
            counts["expected"] += 1
        else:
            counts["wrong"] += 1
            problems.append("%s file reported wrongly: %s: %s" % (kind, path, record))
        if record is not None and record.get("retried"):
            counts["retried"] += 1
    for path, old in before.items():
        os.chmod(path, 0o644)
        if digest(path) != old:
            counts["changed"] += 1
            problems.append("input changed: %s" % path)
    for problem in problems[:20]:
        print("soak: " + problem, file=sys.stderr)
    if len(problems) > 20:
        print("soak: ... and %d more" % (len(problems) - 20), file=sys.stderr)
    print(" ".join("%s=%d" % item for item in counts.items()))


def strays(work):
    outputs = set()
    report = os.path.join(work, "report", "report.jsonl")
    if os.path.exists(report):
        with open(report) as f:
            for line in f:
                record = json.loads(line)
                if record.get("type") == "file" and record.get("status") == "ok" \
                        and record.get("output"):
                    outputs.add(os.path.realpath(record["output"]))
    out = os.path.join(work, "out")
    for folder, folders, names in os.walk(out):
        for name in sorted(folders + names):
            path = os.path.join(folder, name)
            if os.path.realpath(path) not in outputs:
                print(path)
        # What is inside an unexpected folder is reported with the folder.
        folders[:] = []


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "strays":
        strays(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
