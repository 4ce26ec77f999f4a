#!/usr/bin/env python3
"""Sums GoogleTest results from `ctest -V` logs.

Prints one line per log and a last line 'N passed, N failed'. A test
executable that crashed or ended before GoogleTest's summary counts as one
failure. Exits 1 when anything failed or a log shows no test at all.
With --failures, prints the output of every failing executable instead."""
import re
import sys

LINE = re.compile(r'^(\d+): (.*)$')
RESULT = re.compile(r'Test\s+#(\d+): (\S+) \.+\s*(\*{0,3}\s*\w[\w ]*?)\s+[\d.]+ sec')


def parse(path):
    out = {}      # test number -> list of output lines
    status = {}   # test number -> (name, passed?)
    with open(path, encoding='utf-8', errors='replace') as f:
        for raw in f:
            raw = raw.rstrip('\r\n').replace('\r', '')
            m = LINE.match(raw)
            if m:
                out.setdefault(int(m.group(1)), []).append(m.group(2))
                continue
            m = RESULT.search(raw)
            if m:
                status[int(m.group(1))] = (m.group(2), m.group(3).strip() == 'Passed')
    return out, status


def count(lines):
    passed = failed = None
    for l in lines:
        m = re.search(r'\[  PASSED  \] (\d+) test', l)
        if m:
            passed = int(m.group(1))
        m = re.search(r'\[  FAILED  \] (\d+) test', l)
        if m:
            failed = int(m.group(1))
    return passed, failed


def main(argv):
    show = '--failures' in argv
    logs = [a for a in argv if a != '--failures']
    total_p = total_f = 0
    bad = False
    for log in logs:
        out, status = parse(log)
        p_sum = f_sum = 0
        for num, (name, ok) in sorted(status.items()):
            p, f = count(out.get(num, []))
            p = p or 0
            f = f or 0
            if not ok and f == 0:
                f = 1  # crashed, timed out or never reached its summary
            p_sum += p
            f_sum += f
            if show and not ok:
                print(f'----- {name} ({log}) -----')
                print('\n'.join(out.get(num, [])[-200:]))
        if not status:
            bad = True
        if not show:
            print(f'{log}: {p_sum} passed, {f_sum} failed', file=sys.stderr)
        total_p += p_sum
        total_f += f_sum
    if not show:
        print(f'{total_p} passed, {total_f} failed')
    return 1 if (total_f or bad) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
