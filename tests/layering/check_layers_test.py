#!/usr/bin/python3
"""The layering check catches what it is there for: an include that points up a layer or up
between the Linux layer's folders (x11, with its digits, too), and a folder of no layer.
Each case plants one breach in a copy of the real tree; the real tree itself passes."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import breaches  # noqa: E402

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")

PLANTED = [
    # (file, line): each must be found
    ("engine/Planted.h", '#include "app/TrayApplication.h"'),
    ("platform/linux/session/Planted.h", '#include "platform/linux/banners/BannerHosts.h"'),
    ("platform/linux/session/Planted.cpp", '#include "platform/linux/x11/X11Windows.h"'),
    ("platform/linux/x11/Planted.h", '#include "platform/linux/LinuxDesktop.h"'),
    ("platform/linux/daemons/Planted.h", '#include "platform/linux/atspi/AtspiClient.h"'),
    ("platform/linux/mystery/Planted.h", '#include "platform/Geometry.h"'),
]


def main():
    failed = 0
    real = breaches(os.path.abspath(SRC))
    if real:
        print("the real tree breaches:", *real, sep="\n  ")
        failed += 1
    for path, line in PLANTED:
        with tempfile.TemporaryDirectory() as scratch:
            copy = os.path.join(scratch, "src")
            shutil.copytree(SRC, copy)
            os.makedirs(os.path.dirname(os.path.join(copy, path)), exist_ok=True)
            with open(os.path.join(copy, path), "w", encoding="utf-8") as planted:
                planted.write(line + "\n")
            found = [b for b in breaches(copy) if "Planted" in b or "mystery" in b]
            if not found:
                print(f"missed: {path}: {line}")
                failed += 1
    print(f"{1 - min(failed, 1)} passed, {min(failed, 1)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
