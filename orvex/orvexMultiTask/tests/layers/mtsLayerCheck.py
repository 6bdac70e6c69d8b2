#!/usr/bin/env python3
"""Checks the library's layer rule: a folder of code/ includes only its own and lower folders.

Usage: mtsLayerCheck.py <code folder> <layer>[:internal]... (the layers from the bottom up)

Every file of code/ must lie in one of the layers. An include names a header by its bare name;
a header that no layer holds (the standard library, other libraries) is not the rule's business,
except the headers generated from a wire module, which belong to the module's layer. An internal
layer is not installed, so no header of another layer may include one of its headers. Prints each
include that points up or leaks an internal header, and each file outside the layers, and fails if
there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def main(code, arguments):
    layers = [argument.split(':')[0] for argument in arguments]
    internal = {argument.split(':')[0] for argument in arguments if argument.endswith(':internal')}
    rank = {layer: index for index, layer in enumerate(layers)}
    layer_of = {}
    faults = []
    for folder, _, names in os.walk(code):
        relative = os.path.relpath(folder, code)
        for name in names:
            if relative not in rank:
                faults.append(f'{os.path.join(relative, name)}: outside the layers')
                continue
            layer_of[name] = relative
            if name.endswith('.ice'):
                layer_of[name[:-len('.ice')] + '.h'] = relative
    for name, layer in sorted(layer_of.items()):
        path = os.path.join(code, layer, name)
        if not os.path.exists(path) or name.endswith('.ice'):
            continue
        with open(path, errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = os.path.basename(match.group(1))
                target = layer_of.get(included)
                if target is None:
                    continue
                if rank[target] > rank[layer]:
                    faults.append(f'{layer}/{name}:{number}: includes {included} of the higher layer {target}')
                elif name.endswith('.h') and target in internal and layer not in internal:
                    faults.append(f'{layer}/{name}:{number}: shows {included} of the internal layer {target}')
    for fault in faults:
        print(fault)
    print(f'{len(layer_of)} files in {len(layers)} layers, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
