#!/usr/bin/env bash
# Fails when one of the given archives or objects calls the C library's
# random numbers or float maths, whose results differ from one C library to
# another (square root is correctly rounded everywhere, so it may stay).
#   no_c_library_maths.sh ARCHIVE_OR_OBJECT...
set -euo pipefail
functions='s?rand|random|srandom|rand_r|[des]?rand48|sin|cos|tan|asin|acos|atan|atan2|sincos'
functions+='|sinh|cosh|tanh|pow|exp|exp2|expm1|log|log2|log10|log1p|cbrt|hypot|fmod|remainder'
found=$(nm -A --undefined-only "$@" | grep -E " U ($functions)[fl]?(@.*)?\$" || true)
if [[ -n $found ]]; then
  echo "calls of the C library's random numbers or float maths:"
  echo "$found"
  exit 1
fi
echo "no calls of the C library's random numbers or float maths in: $*"
