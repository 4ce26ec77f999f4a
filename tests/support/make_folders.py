#!/usr/bin/env python3
"""Makes, once, folders of many empty files for tests: each FOLDER "relative/path:count" makes
that folder with count files, three in four named IMG_nnnnnn.jpg and the rest notes_nnnnnn.txt.
A stamp file records finished folders, so later test runs reuse them. Creating such folders
from the tests themselves takes minutes under Wine.
Usage: make_folders.py ROOT FOLDER..."""
import os
import shutil
import sys

root, folders = sys.argv[1], sys.argv[2:]
stamp = os.path.join(root, "made.txt")
wanted = "\n".join(folders)
if os.path.exists(stamp) and open(stamp).read() == wanted:
    sys.exit(0)
shutil.rmtree(root, ignore_errors=True)
for item in folders:
    relative, count = item.rsplit(":", 1)
    folder = os.path.join(root, relative)
    os.makedirs(folder, exist_ok=True)
    for i in range(int(count)):
        name = f"notes_{i:06d}.txt" if i % 4 == 3 else f"IMG_{i:06d}.jpg"
        open(os.path.join(folder, name), "wb").close()
with open(stamp, "w") as done:
    done.write(wanted)
