#!/usr/bin/env bash
# Trains the bundled sample network from the bundled sample patterns with a
# fixed seed, so that it comes out byte for byte the same on every machine:
#   scripts/make-sample-network.sh [OUT]     (default samples/DIGITOS.RED)
# ALGARISMOS names the program to use (default build/default/app/algarismos).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${ALGARISMOS:-build/default/app/algarismos}
out=${1:-samples/DIGITOS.RED}
exec "$program" train --patterns samples/DIGITOS.pad --hidden 10 --iterations 20000 --seed 1 --out "$out"
