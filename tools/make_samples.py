#!/usr/bin/env python3
"""Writes Tessaline's sample spreadsheets into resources/Samples/.

Each sample is a small OpenDocument spreadsheet with several sheets of
ordinary text and numbers. Most texts hold the letter "a", so that the ready
example pair of "Load Sample/Example Files" (find "a", replace with "z")
visibly changes every sheet. The files are plain zip packages written here
(mimetype first and uncompressed, then the manifest, content, styles and
meta), with fixed time stamps, so that running the script again gives the
same bytes.

    python3 tools/make_samples.py            # write the samples
    python3 tools/make_samples.py --check    # also open each one in LibreOffice
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

from make_spreadsheets import STAMP, zip_package

MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet"

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
    'office:version="1.3"'
)


class Formula:
    """A cell formula in OpenFormula notation with its computed value."""

    def __init__(self, formula, value):
        self.formula = formula
        self.value = value


# name -> list of (sheet name, rows); the first row is the heading.
SAMPLES = {
    "Fruit Orders.ods": [
        ("Orders", [
            ["Item", "Quantity", "Price", "Total"],
            ["Bananas", 12, 0.25, Formula("of:=[.B2]*[.C2]", 3.0)],
            ["Apples", 30, 0.4, Formula("of:=[.B3]*[.C3]", 12.0)],
            ["Pears", 18, 0.5, Formula("of:=[.B4]*[.C4]", 9.0)],
            ["Apricots", 24, 0.75, Formula("of:=[.B5]*[.C5]", 18.0)],
            ["Grand total", "", "", Formula("of:=SUM([.D2:.D5])", 42.0)],
        ]),
        ("Suppliers", [
            ["Name", "Town", "Contact"],
            ["Harbour Farm", "Aldgate", "Anna Baker"],
            ["Maple Orchard", "Banbury", "Sam Carter"],
            ["Sandpark Growers", "Paignton", "Maria Walsh"],
        ]),
    ],
    "Staff Rota.ods": [
        ("Monday", [
            ["Name", "Task", "Hours"],
            ["Alan", "Open the shop and check the tills", 4],
            ["Sarah", "Restock the dairy aisle", 6],
            ["Hannah", "Answer calls at the front desk", 8],
        ]),
        ("Tuesday", [
            ["Name", "Task", "Hours"],
            ["Daniel", "Unpack the bakery delivery", 5],
            ["Clara", "Label the sale items", 7],
            ["Marta", "Tidy the stock area", 3],
        ]),
        ("Wednesday", [
            ["Name", "Task", "Hours"],
            ["Alan", "Mark down the salad trays", 4],
            ["Sarah", "Plan the weekend staffing", 6],
            ["Frank", "Wash the car park signs", 2],
        ]),
    ],
    "Garden Plan.ods": [
        ("Beds", [
            ["Bed", "Plant", "Area (square metres)"],
            ["North bed", "Carrots and parsnips", 6],
            ["Raised bed", "Salad leaves", 3],
            ["Back path", "Lavender and sage", 4.5],
            ["Total area", "", Formula("of:=SUM([.C2:.C4])", 13.5)],
        ]),
        ("Plants", [
            ["Plant", "Sow in", "Harvest in"],
            ["Carrots", "March", "August"],
            ["Salad", "April", "June"],
            ["Parsnips", "February", "January"],
            ["Basil", "May", "July"],
        ]),
        ("Notes", [
            ["Note"],
            ["Water the raised bed daily in a dry spell."],
            ["Add manure to the north bed each autumn."],
            ["Cut back the lavender after it has flowered."],
        ]),
    ],
    "Library Loans.ods": [
        ("Books", [
            ["Title", "Author", "Shelf"],
            ["A Year at the Farm", "Martha Hale", "A12"],
            ["Practical Carpentry", "James Baxter", "C03"],
            ["Atlas of the Oceans", "Laura Grant", "M41"],
        ]),
        ("Loans", [
            ["Member", "Title", "Days"],
            ["Adam Walsh", "Atlas of the Oceans", 14],
            ["Tara Lamb", "A Year at the Farm", 21],
            ["Paula Stark", "Practical Carpentry", 7],
        ]),
    ],
}


def cell(value, heading):
    style = ' table:style-name="ce1"' if heading else ""
    if isinstance(value, Formula):
        return (f'<table:table-cell{style} table:formula={quoteattr(value.formula)} '
                f'office:value-type="float" office:value="{value.value:g}">'
                f"<text:p>{value.value:g}</text:p></table:table-cell>")
    if isinstance(value, (int, float)):
        return (f'<table:table-cell{style} office:value-type="float" '
                f'office:value="{value:g}"><text:p>{value:g}</text:p></table:table-cell>')
    if value == "":
        return "<table:table-cell/>"
    return (f'<table:table-cell{style} office:value-type="string">'
            f"<text:p>{escape(value)}</text:p></table:table-cell>")


def content_xml(sheets):
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f"<office:document-content {NS}>",
        "<office:automatic-styles>",
        '<style:style style:name="co1" style:family="table-column">'
        '<style:table-column-properties fo:break-before="auto" style:column-width="1.9in"/>'
        "</style:style>",
        '<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">'
        '<style:text-properties fo:font-weight="bold"/></style:style>',
        "</office:automatic-styles>",
        "<office:body><office:spreadsheet>",
    ]
    for name, rows in sheets:
        columns = max(len(row) for row in rows)
        parts.append(f"<table:table table:name={quoteattr(name)}>")
        parts.append(f'<table:table-column table:style-name="co1" '
                     f'table:number-columns-repeated="{columns}"/>')
        for index, row in enumerate(rows):
            cells = "".join(cell(value, index == 0) for value in row)
            parts.append(f"<table:table-row>{cells}</table:table-row>")
        parts.append("</table:table>")
    parts.append("</office:spreadsheet></office:body></office:document-content>")
    return "\n".join(parts)


def styles_xml():
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f"<office:document-styles {NS}><office:styles>"
        '<style:style style:name="Default" style:family="table-cell"/>'
        "</office:styles></office:document-styles>"
    )


def meta_xml(title):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f"<office:document-meta {NS}><office:meta>"
        "<meta:generator>Tessaline sample generator</meta:generator>"
        f"<dc:title>{escape(title)}</dc:title>"
        "</office:meta></office:document-meta>"
    )


def manifest_xml():
    entries = [("/", MIMETYPE)] + [(name, "text/xml")
                                    for name in ("content.xml", "styles.xml", "meta.xml")]
    lines = "".join(
        f'<manifest:file-entry manifest:full-path="{path}" manifest:media-type="{kind}"'
        + (' manifest:version="1.3"' if path == "/" else "") + "/>"
        for path, kind in entries)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
        f'manifest:version="1.3">{lines}</manifest:manifest>'
    )


def write_package(path, sheets):
    zip_package(path, MIMETYPE, [("META-INF/manifest.xml", manifest_xml()),
                                 ("content.xml", content_xml(sheets)), ("styles.xml", styles_xml()),
                                 ("meta.xml", meta_xml(path.stem))])


def check_in_office(folder):
    """Converts every sheet of every sample to CSV with a private, headless
    LibreOffice and compares the texts; the office is ended by its own id."""
    soffice = shutil.which("soffice") or "/usr/lib/libreoffice/program/soffice"
    failures = 0
    with tempfile.TemporaryDirectory(prefix="tess-samples-") as work:
        work = Path(work)
        profile = (work / "profile").as_uri()
        out = work / "out"
        out.mkdir()
        for name, sheets in SAMPLES.items():
            # All sheets, one CSV file per sheet (named <base>-<sheet>.csv).
            command = [soffice, f"-env:UserInstallation={profile}", "--headless", "--norestore",
                       "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                       "false,false,false,-1", "--outdir", str(out), str(folder / name)]
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True,
                                       env=dict(os.environ, LC_ALL="C.UTF-8"))
            try:
                process.wait(timeout=120)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            base = Path(name).stem
            for sheet, rows in sheets:
                produced = out / f"{base}-{sheet}.csv"
                if not produced.exists():
                    print(f"FAIL {name}: sheet {sheet} was not read")
                    failures += 1
                    continue
                text = produced.read_text(encoding="utf-8")
                expected = [str(v) for v in rows[1] if isinstance(v, str) and v]
                if not all(value in text for value in expected) or "a" not in text:
                    print(f"FAIL {name}: sheet {sheet} reads as {text!r}")
                    failures += 1
                else:
                    print(f"ok   {name}: sheet {sheet}, {len(text.splitlines())} rows")
    return failures == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="open each sample in LibreOffice")
    args = parser.parse_args()
    folder = Path(__file__).resolve().parent.parent / "resources" / "Samples"
    folder.mkdir(parents=True, exist_ok=True)
    for name, sheets in SAMPLES.items():
        write_package(folder / name, sheets)
        print(f"wrote {folder / name}")
    if args.check and not check_in_office(folder):
        sys.exit(1)


if __name__ == "__main__":
    main()
