#!/usr/bin/env python3
"""Runs every case of each benchmark program alone, as someone measuring one case would.

    run_every_case.py [--min-time S] [--timeout S] PROGRAM...

Each case in a program's --benchmark_list_tests runs in a process of its own with
--benchmark_filter='^CASE$'. A case fails when its process does not end within the time-out, ends
with a status other than 0, reports an error (SkipWithError), or reports no time. Prints one line per
case and exits with status 1 when any failed.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time


def filter_for(case):
    # The filter is a regular expression: the name's own special characters match themselves.
    return '^' + re.sub(r'([][.*+?(){}|^$\\])', r'\\\1', case) + '$'


def run_case(program, case, min_time, timeout):
    """Returns (ok, what): the measured time, or why the case failed."""
    command = [program, '--benchmark_filter=' + filter_for(case), '--benchmark_min_time=' + min_time,
               '--benchmark_format=json']
    try:
        p = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, 'did not end within %g s' % timeout
    if p.returncode != 0:
        last = p.stderr.strip().splitlines()[-1:] or ['']
        return False, 'ended with status %d: %s' % (p.returncode, last[0])
    try:
        runs = json.loads(p.stdout).get('benchmarks', [])
    except ValueError:
        return False, 'wrote no report: %s' % p.stdout[-200:]
    mine = [r for r in runs if r.get('run_name', r.get('name')) == case]
    errors = [r.get('error_message', '') for r in mine if r.get('error_occurred')]
    if errors:
        return False, 'error: ' + errors[0]
    timed = [r for r in mine if r.get('run_type', 'iteration') == 'iteration' and 'real_time' in r]
    if not timed:
        return False, 'reported no time'
    return True, '%.4g %s' % (timed[0]['real_time'], timed[0].get('time_unit', 'ns'))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--min-time', default='0.01', help='--benchmark_min_time of each case')
    parser.add_argument('--timeout', type=float, default=60, help='seconds a case may take')
    parser.add_argument('programs', nargs='+')
    args = parser.parse_args()
    failed = 0
    for program in args.programs:
        name = os.path.basename(program)
        try:
            listed = subprocess.run([program, '--benchmark_list_tests'], capture_output=True, text=True,
                                    timeout=args.timeout)
        except subprocess.TimeoutExpired:
            print('FAIL %s: listing its cases did not end within %g s' % (name, args.timeout))
            failed += 1
            continue
        cases = listed.stdout.split()
        if listed.returncode != 0 or not cases:
            print('FAIL %s: no cases listed (status %d)' % (name, listed.returncode))
            failed += 1
            continue
        for case in cases:
            start = time.monotonic()
            ok, what = run_case(program, case, args.min_time, args.timeout)
            wall = time.monotonic() - start
            print('%s %-14s %-55s %6.2f s  %s' % ('ok  ' if ok else 'FAIL', name, case, wall, what), flush=True)
            failed += not ok
    if failed:
        print('%d benchmark case(s) failed' % failed)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
