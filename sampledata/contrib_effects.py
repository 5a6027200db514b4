"""The effect bundles of the sample installation: every file that the four sample effect catalogues
name (effect modules, dependency and common files, icons, ZIC and ZIR files).

The catalogues themselves are program resources, written at configure time by effect_catalogues.py;
both come from the same deterministic `effect_catalogues.build()`, so the bundles always hold exactly
the files, sizes and page counts that the catalogues state."""

import sys

sys.dont_write_bytecode = True  # the build must not write into the source tree
import effect_catalogues  # noqa: E402


def contribute(installation):
    sample = effect_catalogues.build()
    for path in sorted(sample.files):
        bundle, data = sample.files[path]
        installation.add(bundle, path, data)
