"""The statistics of every benchmark here, native and web: a program's figures
over the rounds, the per-round ratios of two programs, how each is written in
a report and the verdict on a target. Quartiles are interpolated between the
two nearest values (the inclusive method), so that nine rounds give their own
middle values. Rounds are compared within themselves only: a ratio is taken
between two figures of the same round, never between medians."""


def quantile(values, p):
    ordered = sorted(values)
    position = (len(ordered) - 1) * p
    below = int(position)
    if below + 1 >= len(ordered):
        return ordered[below]
    return ordered[below] + (position - below) * (ordered[below + 1] - ordered[below])


def median(values):
    return quantile(values, 0.5)


def quartiles(values):
    return quantile(values, 0.25), median(values), quantile(values, 0.75)


def ratios(numerators, denominators):
    """The ratio of each round's two figures."""
    return [a / b if b else float("nan") for a, b in zip(numerators, denominators)]


def _places(digits):
    # One place fewer for the spread than for the median, so that a ratio of
    # 1.0045 is never shown as 1.00 while its quartiles stay readable.
    return digits, digits - 1 if digits > 1 else digits


def figure(values, digits=2):
    """A program's own figure: "median (q1–q3)"."""
    q1, middle, q3 = quartiles(values)
    m, s = _places(digits)
    return f"{middle:.{m}f} ({q1:.{s}f}–{q3:.{s}f})"


def spread(values, digits=4):
    """A ratio: "median [IQR q1–q3; min–max]"."""
    q1, middle, q3 = quartiles(values)
    m, s = _places(digits)
    return f"{middle:.{m}f} [IQR {q1:.{s}f}–{q3:.{s}f}; {min(values):.{s}f}–{max(values):.{s}f}]"


def holds(values, target):
    return median(values) <= target


def verdict(values, target):
    """Whether the median is within "at most target", and where the quartiles are."""
    q1, middle, q3 = quartiles(values)
    if middle <= target:
        return "**holds**" + ("" if q3 <= target else " (upper quartile above)")
    return "**does not hold**" + (" (lower quartile within)" if q1 <= target else "")
