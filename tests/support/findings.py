"""What a check script finds wrong: its checks note problems here, and its
main ends with `return report()`.

    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
    from findings import check, problems, report
"""

problems = []


def check(condition, text):
    """Notes TEXT as a problem unless CONDITION holds; gives CONDITION."""
    if not condition:
        problems.append(text)
    return condition


def report():
    """Prints the problems noted, one a line; the exit status: 1 when there are any."""
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s)")
    return 1 if problems else 0
