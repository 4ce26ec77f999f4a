#!/bin/sh
# Empties the kernel's page cache (root only): the cold-cache benchmarks run this
# before every run, natively and, through Wine's Z: drive, from the Windows build.
sync && echo 3 > /proc/sys/vm/drop_caches
