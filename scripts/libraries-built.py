#!/usr/bin/env python3
# Prints, for each test program (or any executable) of a configured build folder, how many
# of the project's own libraries building it takes: every static library of src/ on its
# link line (the precompiled headers' carriers left out), which is what "change one
# family, build and test that family" costs. The module READMEs' tables come from it.
# Usage: scripts/libraries-built.py <build folder> [regular expression over target names]
import re, sys

folder = sys.argv[1] if len(sys.argv) > 1 else "build-plain"
wanted = re.compile(sys.argv[2] if len(sys.argv) > 2 else "")
link = re.compile(r"^build (\S+): CXX_EXECUTABLE_LINKER__(\S+)_(?:RelWithDebInfo|Debug|Release|MinSizeRel) (.*)$")
counts = []
for line in open(folder + "/build.ninja", errors="replace"):
    found = link.match(line)
    if not found or not wanted.search(found.group(2)):
        continue
    explicit = found.group(3).split("||")[0]
    libraries = {name for name in re.findall(r"src/\S*?/lib([^/\s]+)\.(?:a|so)\b", explicit)
                 if not re.search(r"(^tovo_pch|_pch)(_tests|_programs)?$", name)}
    counts.append((len(libraries), found.group(2)))
for count, target in sorted(counts):
    print(f"{count:4d}  {target}")
