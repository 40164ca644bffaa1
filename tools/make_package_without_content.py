#!/usr/bin/python3
"""Writes an OpenDocument spreadsheet package that lacks its content.xml (the
part that holds the cells) but is whole otherwise: mimetype first and
uncompressed, a manifest, styles and meta data. The office takes such a file
for an empty spreadsheet; Tessaline must call it damaged.

    /usr/bin/python3 tools/make_package_without_content.py tests/data/no-content.ods
"""
import sys
import zipfile

MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet"
MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="%s"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
""" % MIMETYPE
STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.2"/>
"""
META = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.2"/>
"""


def write(path):
    # A fixed time stamp: the same file on every run.
    def entry(name):
        return zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))

    with zipfile.ZipFile(path, "w") as package:
        package.writestr(entry("mimetype"), MIMETYPE, zipfile.ZIP_STORED)
        for name, text in (("META-INF/manifest.xml", MANIFEST), ("styles.xml", STYLES),
                           ("meta.xml", META)):
            package.writestr(entry(name), text, zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_package_without_content.py OUTPUT.ods")
    write(sys.argv[1])
