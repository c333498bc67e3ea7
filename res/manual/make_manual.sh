#!/usr/bin/env bash
# Makes res/TolvEncoderManual.pdf from its groff source (needs Debian's groff
# package). The PDF is kept in the repository, so building the program does not.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groff -ms -Tpdf -P-pa4 "$here/TolvEncoderManual.ms" > "$here/../TolvEncoderManual.pdf"
