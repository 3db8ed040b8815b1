#!/usr/bin/python3
"""ezdxf_load_save.py IN OUT: the reference: ezdxf reads IN and saves OUT;
prints "seconds peak-KiB cpu-seconds" of this process."""
import resource
import sys
import time

import ezdxf

start = time.perf_counter()
doc = ezdxf.readfile(sys.argv[1])
doc.saveas(sys.argv[2])
seconds = time.perf_counter() - start
usage = resource.getrusage(resource.RUSAGE_SELF)
print(f"{seconds:.4f} {usage.ru_maxrss} {usage.ru_utime + usage.ru_stime:.4f}")
