#!/usr/bin/python3
"""Writes a password-protected spreadsheet (the password is "secret") with the
office itself: a private headless LibreOffice loads a generated flat
spreadsheet and stores it encrypted as OpenDocument. Needs python3-uno.

    /usr/bin/python3 tools/make_locked_spreadsheet.py tests/data/locked.ods
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

OFFICE = "/usr/lib/libreoffice/program/soffice.bin"
FLAT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Sheet1">
<table:table-row><table:table-cell office:value-type="string"><text:p>apple under lock</text:p>
</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
"""


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    target = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="make-locked-")
    process = None
    try:
        flat = os.path.join(work, "locked.fods")
        with open(flat, "w") as f:
            f.write(FLAT)
        profile = "file://" + os.path.join(work, "profile")
        context = uno.getComponentContext()
        resolver = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", context)
        remote = None
        for attempt in range(3):  # a fresh profile ends the first start
            pipe = "make_locked_%d_%d" % (os.getpid(), attempt)
            process = subprocess.Popen(
                [OFFICE, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                 "--accept=pipe,name=%s;urp;" % pipe, "-env:UserInstallation=" + profile],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            while process.poll() is None and remote is None:
                try:
                    remote = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext"
                                              % pipe)
                except Exception:
                    time.sleep(0.05)
            if remote is not None:
                break
        desktop = remote.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop",
                                                                  remote)
        document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(flat), "_blank", 0,
                                                (prop("Hidden", True),))
        document.storeToURL(uno.systemPathToFileUrl(target),
                            (prop("FilterName", "calc8"), prop("Password", "secret")))
        document.close(True)
    finally:
        if process is not None:
            process.kill()  # the office this script started, by its id
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
