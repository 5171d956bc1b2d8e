#!/usr/bin/env python3
"""An independent evaluation of the peak-section design, its texts and its response.

Nothing here is taken from the program: the design is evaluated from its formulas in exact
binary arithmetic on Python integers, each operation of a formula rounded to a 64-bit
significand, to nearest with ties to even, in the extended exponent range, and each value rounded
once more to double where it is stored. The mathematical functions (pow, tan, cos, sin, log10,
sqrt) are taken from mpmath at 160 bits or more and rounded to 64 bits, correctly: the precision
grows until the error interval of mpmath's value holds no boundary between two 64-bit numbers.
The texts are formed from the exact value of the stored double, with fractions.

The designs are those of designs.tsv and a seeded run of random boosts and cuts made here, the same
on every run. The program's side (reference_designs, built from ReferenceDesigns.cpp) prints the
same line per design from the real FilterState and texts; `compare` runs both and fails on the
first design whose bits or texts differ.

    reference.py print [--response]          the reference lines
    reference.py inputs                      the designs, four tab-separated texts a line
    reference.py compare PROGRAM [--response] the reference against the program's lines
"""
import math
import os
import random
import struct
import subprocess
import sys
import time
from fractions import Fraction

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "designs.tsv")

# The seeded designs: boosts, where a's numerator t - 1 loses low bits of t when it is stored, and
# cuts, where it is t - GainLin.
SEED = 21
RANDOM_BOOSTS = 2000
RANDOM_CUTS = 500


class Unsupported(Exception):
    """A design this reference does not evaluate (an infinity or NaN, a long text)."""


class Fault(Exception):
    """An arithmetic fault, with the program's message. The table's designs complete; a response
    may fault at a frequency (a centre of 0 puts a zero of the denominator there)."""


# ---- Rounding --------------------------------------------------------------------------------------

# Values inside a formula are exact binary numbers m * 2^e, held as the pair (m, e) with m a nonzero
# integer, or the float zeros +0.0 and -0.0, which keep the sign of a zero through the operations as
# IEEE arithmetic does. Stored values are floats.

EXTENDED_BITS, EXTENDED_MIN_EXPONENT = 64, -16382
DOUBLE_BITS, DOUBLE_MIN_EXPONENT = 53, -1022


def round_to(m, e, bits, min_exponent, sticky=False):
    """m * 2^e rounded to `bits` significant bits, to nearest, ties to even; values below
    2^min_exponent keep the quantum of that binade (gradual underflow). `sticky` says that the
    exact value lies a little beyond m * 2^e, away from zero (below its last bit)."""
    magnitude = abs(m)
    top = magnitude.bit_length() - 1 + e  # 2^top <= |m| 2^e < 2^(top+1)
    quantum = max(top, min_exponent) - (bits - 1)
    shift = quantum - e
    if shift <= 0:
        assert not sticky
        q, quantum = magnitude, e
    else:
        q = magnitude >> shift
        rest = magnitude - (q << shift)
        half = 1 << (shift - 1)
        if rest > half or (rest == half and (sticky or q & 1)):
            q += 1
        if q == 0:
            return -0.0 if m < 0 else 0.0
    zeros = (q & -q).bit_length() - 1  # one form for each value: an odd m
    return (-(q >> zeros) if m < 0 else q >> zeros, quantum + zeros)


def r64(m, e, sticky=False):
    return round_to(m, e, EXTENDED_BITS, EXTENDED_MIN_EXPONENT, sticky)


def ext(v):
    if isinstance(v, float):
        if not math.isfinite(v):
            raise Unsupported("non-finite operand")
        if v == 0:
            return v
        numerator, denominator = v.as_integer_ratio()
        return (numerator, 1 - denominator.bit_length())
    return v


def is_zero(v):
    return isinstance(v, float)


def is_negative(v):
    return math.copysign(1.0, v) < 0 if isinstance(v, float) else v[0] < 0


def neg(a):
    a = ext(a)
    return -a if is_zero(a) else (-a[0], a[1])


def add(a, b):
    a, b = ext(a), ext(b)
    if is_zero(a) and is_zero(b):
        return -0.0 if is_negative(a) and is_negative(b) else 0.0
    if is_zero(a):
        return b
    if is_zero(b):
        return a
    e = min(a[1], b[1])
    m = (a[0] << (a[1] - e)) + (b[0] << (b[1] - e))
    return 0.0 if m == 0 else r64(m, e)  # an exact zero sum is +0 when rounding to nearest


def sub(a, b):
    return add(a, neg(b))


def mul(a, b):
    a, b = ext(a), ext(b)
    if is_zero(a) or is_zero(b):
        return -0.0 if is_negative(a) != is_negative(b) else 0.0
    return r64(a[0] * b[0], a[1] + b[1])


def div(a, b):
    a, b = ext(a), ext(b)
    if is_zero(b):
        raise Fault("Invalid floating point operation" if is_zero(a) else "Floating point division by zero")
    if is_zero(a):
        return -0.0 if is_negative(a) != is_negative(b) else 0.0
    # A quotient of at least 66 bits and a sticky remainder round as the exact quotient does.
    n, d = abs(a[0]), abs(b[0])
    k = max(0, 66 + d.bit_length() - n.bit_length())
    q, r = divmod(n << k, d)
    if (a[0] < 0) != (b[0] < 0):
        q = -q
    return r64(q, a[1] - b[1] - k, sticky=r != 0)


def store(v):
    """The double a value of a formula is stored as; beyond the double range is the overflow fault."""
    if is_zero(v):
        return v
    rounded = round_to(*v, DOUBLE_BITS, DOUBLE_MIN_EXPONENT)
    if is_zero(rounded):  # below half the smallest denormal
        return rounded
    m, e = rounded
    if abs(m).bit_length() + e > 1024:
        raise Fault("Floating point overflow")
    return math.ldexp(float(m), e)  # exact: m has at most 53 bits


def less(a, b):
    difference = sub(a, b)  # rounding keeps the sign of a nonzero difference in this range
    return not is_zero(difference) and difference[0] < 0


# ---- Mathematical functions ------------------------------------------------------------------------


def correctly_rounded(function, x):
    """function(x) for the double x, rounded to 64 bits. mpmath's value at p bits is within a few
    units of its last bit; taken to be within 2^-(p-16) of the truth, it settles the 64-bit number
    when both ends of that interval round to it. Otherwise p is doubled."""
    precision = 160
    while precision <= 1 << 16:
        with mpmath.workprec(precision):
            v = function(mpmath.mpf(x))
        sign, man, exp, bc = v._mpf_  # man_exp would drop the sign
        if man == 0:
            raise Unsupported("zero function value")
        m = -man if sign else man
        slack = precision - 16 - bc  # the interval's half-width is 2^(exp + bc - (p - 16))
        if slack > 0:
            m, exp, width = m << slack, exp - slack, 1
        else:
            width = 1 << -slack
        low, high = r64(m - width, exp), r64(m + width, exp)
        if low == high:
            return low
        precision *= 2
    raise Unsupported("rounding not settled")


def power_of_ten(y):
    if y == 0 or abs(y) < sys.float_info.min:
        return (1, 0)
    if not abs(y) < 300:  # far inside the overflow and underflow limits of pow
        raise Unsupported("pow beyond the range checked here")
    if abs(y) < 256 and y == math.trunc(y):
        # repeated multiplication, each product rounded
        power = (1, 0)
        for _ in range(int(abs(y))):
            power = mul(power, 10.0)
        return div(1.0, power) if y < 0 else power
    return correctly_rounded(lambda v: mpmath.power(10, v), y)


TRIG_LIMIT = 2.0 ** 53


def trig(function, x):
    if not abs(x) < TRIG_LIMIT:
        raise Unsupported("total loss of precision")
    if x == 0:
        return (1, 0) if function is mpmath.cos else x  # tan and sin keep the zero's sign
    return correctly_rounded(function, x)


def tan(x):
    return trig(mpmath.tan, x)


def cos(x):
    return trig(mpmath.cos, x)


def sin(x):
    return trig(mpmath.sin, x)


def log10(x):
    if not (x > 0 and math.isfinite(x)):
        raise Unsupported("log10 of a value it reports")
    if x == 1.0:
        return 0.0
    return correctly_rounded(mpmath.log10, x)


def sqrt(x):
    if x == 0:
        return x
    if x < 0 or not math.isfinite(x):
        raise Unsupported("sqrt of a value it reports")
    return correctly_rounded(mpmath.sqrt, x)


# ---- Texts -----------------------------------------------------------------------------------------

WHITE_SPACE = "\t\n\v\f\r "
SIGNIFICANT_DIGITS = 19


def parse_number(text):
    at = 0
    while at < len(text) and text[at] in WHITE_SPACE:
        at += 1
    negative = False
    if at < len(text) and text[at] in "+-":
        negative = text[at] == "-"
        at += 1
        if text.startswith("INF", at) or text.startswith("NAN", at):
            raise Unsupported("infinity or NaN input")
    digits, scale, any_digit, point = "", 0, False, False
    while at < len(text):
        c = text[at]
        if c == "." and not point:
            point = True
        elif c.isdigit() and c.isascii():
            any_digit = True
            if len(digits) < SIGNIFICANT_DIGITS:
                if digits or c != "0":
                    digits += c
                if point:
                    scale -= 1
            elif not point:
                scale += 1
        else:
            break
        at += 1
    zero = -0.0 if negative else 0.0
    if not any_digit:
        return zero
    if at < len(text) and text[at] in "eE":
        at += 1
        exponent_negative = False
        if at < len(text) and text[at] in "+-":
            exponent_negative = text[at] == "-"
            at += 1
        exponent = 0
        while at < len(text) and text[at].isdigit() and text[at].isascii():
            exponent = min(exponent * 10 + int(text[at]), 100000)
            at += 1
        scale += -exponent if exponent_negative else exponent
    if not digits or int(digits) == 0:
        return zero
    value = Fraction(int(digits)) * Fraction(10) ** scale
    if value >= Fraction(2) ** 1024:
        raise Unsupported("input beyond the double range")
    if value >= Fraction(2) ** 1023:  # the top binade rounds toward zero
        ulp = Fraction(2) ** (1023 - 52)
        magnitude = float(math.floor(value / ulp) * ulp)
    elif value < Fraction(2) ** -1074:
        magnitude = 0.0
    else:
        magnitude = float(value)
    return -magnitude if negative else magnitude


def decimal_text(v):
    """The six-decimal text of the double v, rounded to nearest from its exact value, ties to even."""
    if not math.isfinite(v) or abs(v) >= 1e13:
        raise Unsupported("a text of a number this reference does not print")
    millionths = Fraction(abs(v)) * 10 ** 6
    whole = math.floor(millionths)
    rest = millionths - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    if whole == 0:
        return "0.000000"
    sign = "-" if math.copysign(1.0, v) < 0 else ""
    return f"{sign}{whole // 10 ** 6}.{whole % 10 ** 6:06d}"


def coefficient_code(v):
    """n = v * 2^20 truncated toward zero, as the 24-bit two's-complement word; a coefficient whose n
    does not fit 24 bits shows "overflow" rather than digits the processor reads as another value."""
    if not math.isfinite(v):
        raise Unsupported("code of a value that is not finite")
    n = math.trunc(Fraction(v) * 2 ** 20)  # toward zero
    if -(1 << 23) <= n < (1 << 23):
        return f"{n & 0xFFFFFF:06X}"
    return "overflow"


def bits(v):
    return struct.pack(">d", v).hex()


# ---- The design ------------------------------------------------------------------------------------

PI = 3.141592653589793
TWO_PI = 6.283185307179586
DB_FACTOR = 0.05

FIELDS = ["GainDb", "BW", "Fc", "Fs", "Q", "GainLin", "a", "H", "d",
          "b0", "b1", "b2", "a0", "a1", "a2"]
TEXTS = ["Q", "GainLin", "a", "H", "d", "b0", "b0.code", "b1", "b1.code", "b2", "b2.code",
         "a0", "a0.code", "a1", "a1.code", "a2", "a2.code"]


def design(gain_text, bandwidth_text, centre_text, rate_text):
    s = {}
    texts = []
    s["GainDb"] = parse_number(gain_text)
    s["BW"] = parse_number(bandwidth_text)
    s["Fc"] = parse_number(centre_text)
    s["Fs"] = parse_number(rate_text)
    for name in ("GainDb", "BW", "Fc", "Fs"):
        if not math.isfinite(s[name]):
            raise Unsupported("infinite input")

    if not s["Fs"] > 0.0:
        s["Fs"] = 1.0

    s["Q"] = 0.0 if s["BW"] == 0.0 else store(div(s["Fc"], s["BW"]))
    texts.append(decimal_text(s["Q"]))

    y = store(mul(s["GainDb"], DB_FACTOR))
    s["GainLin"] = store(power_of_ten(y))
    texts.append(decimal_text(s["GainLin"]))

    x = store(div(mul(PI, s["BW"]), s["Fs"]))
    t = tan(x)
    if less(s["GainLin"], 1.0):
        num = store(sub(t, s["GainLin"]))
        den = add(t, s["GainLin"])
    else:
        num = store(sub(t, 1.0))
        den = add(t, 1.0)
    s["a"] = store(div(num, den))
    texts.append(decimal_text(s["a"]))

    s["H"] = store(sub(s["GainLin"], 1.0))
    texts.append(decimal_text(s["H"]))

    xc = store(div(mul(TWO_PI, s["Fc"]), s["Fs"]))
    s["d"] = -store(cos(xc))
    texts.append(decimal_text(s["d"]))

    def coefficient(name, value):
        s[name] = value
        texts.append(decimal_text(value))
        texts.append(coefficient_code(value))

    a, H, d = s["a"], s["H"], s["d"]
    coefficient("b0", store(add(mul(mul(add(1.0, a), H), 0.5), 1.0)))
    coefficient("b1", store(mul(sub(1.0, a), d)))
    coefficient("b2", store(sub(neg(a), mul(mul(add(1.0, a), H), 0.5))))
    coefficient("a0", 1.0)
    coefficient("a1", s["b1"])
    coefficient("a2", -s["a"])
    return s, texts


# ---- The response ----------------------------------------------------------------------------------

MINUS_TWO_PI = -6.283185307179586
MINUS_FOUR_PI = -12.566370614359172


def c_sum(x, y):
    return (store(add(x[0], y[0])), store(add(x[1], y[1])))


def c_product(x, y):
    return (store(sub(mul(x[0], y[0]), mul(x[1], y[1]))),
            store(add(mul(x[1], y[0]), mul(x[0], y[1]))))


def c_quotient(x, y):
    n = store(add(mul(y[0], y[0]), mul(y[1], y[1])))
    p = c_product(x, (y[0], -y[1]))
    return (store(div(p[0], n)), store(div(p[1], n)))


def unit_circle_point(angle):
    return (store(cos(angle)), store(sin(angle)))


def polynomial(c0, c1, c2, z1, z2):
    term2 = c_product((c2, 0.0), z2)
    term1 = c_product((c1, 0.0), z1)
    return c_sum(c_sum((c0, 0.0), term1), term2)


def response_db(s, f):
    theta = store(div(mul(MINUS_TWO_PI, f), s["Fs"]))
    two_theta = store(div(mul(MINUS_FOUR_PI, f), s["Fs"]))
    z1 = unit_circle_point(theta)
    z2 = unit_circle_point(two_theta)
    D = polynomial(s["a0"], s["a1"], s["a2"], z1, z2)
    N = polynomial(s["b0"], s["b1"], s["b2"], z1, z2)
    H = c_quotient(N, D)
    m = store(sqrt(store(add(mul(H[0], H[0]), mul(H[1], H[1])))))
    return store(mul(20.0, log10(m)))


# The frequencies each design's response is taken at: fixed ones and the design's centre.
RESPONSE_FREQUENCIES = ["10", "100", "1000", "10000", "Fc"]


def response_frequencies(s):
    return [s["Fc"] if f == "Fc" else float(f) for f in RESPONSE_FREQUENCIES]


# ---- The designs -----------------------------------------------------------------------------------


def table_designs():
    designs = []
    with open(TABLE, encoding="ascii", newline="\n") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                raise SystemExit(f"designs.tsv: not four fields: {line!r}")
            designs.append(fields)
    return designs


RATES = [8000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000]


def decimal(value, places):
    return f"{value:.{places}f}"


def random_designs():
    """Boosts and cuts over the ranges the designer is used in: centre frequencies from 10 Hz to
    just below half the rate, Q from 0.2 to 40 (the bandwidth from them, below 0.45 of the rate),
    gains up to 30 dB either way with up to three decimals, and some steep boosts up to 200 dB."""
    rng = random.Random(SEED)
    designs = []
    for i in range(RANDOM_BOOSTS + RANDOM_CUTS):
        rate = RATES[int(rng.random() * len(RATES))]
        centre = 10 * (0.49 * rate / 10) ** rng.random()
        q = 0.2 * 200 ** rng.random()
        bandwidth = min(centre / q, 0.45 * rate)
        if i < RANDOM_BOOSTS:
            gain = 200 * rng.random() if i % 10 == 9 else 0.001 + 30 * rng.random()
        else:
            gain = -0.001 - 30 * rng.random()
        designs.append([decimal(gain, int(rng.random() * 4)),
                        decimal(bandwidth, int(rng.random() * 4)),
                        decimal(centre, int(rng.random() * 4)),
                        str(rate)])
    return designs


def all_designs():
    return table_designs() + random_designs()


# ---- Lines -----------------------------------------------------------------------------------------


def header(with_response):
    columns = ["in.GainDb", "in.BW", "in.Fc", "in.Fs"]
    if with_response:
        for f in RESPONSE_FREQUENCIES:
            columns += [f"dB({f}).bits", f"dB({f})"]
    else:
        columns += [f"{name}.bits" for name in FIELDS] + TEXTS
    return "\t".join(columns)


def reference_line(inputs, with_response):
    s, texts = design(*inputs)
    columns = list(inputs)
    if with_response:
        for f in response_frequencies(s):
            try:
                level = response_db(s, f)
            except Fault as fault:
                columns.append(f"fault: {fault}")
                break
            columns += [bits(level), decimal_text(level)]
    else:
        columns += [bits(s[name]) for name in FIELDS] + texts
    return "\t".join(columns)


def reference_lines(designs, with_response):
    lines = [header(with_response)]
    for inputs in designs:
        try:
            lines.append(reference_line(inputs, with_response))
        except (Unsupported, Fault) as why:
            raise SystemExit(f"the reference does not evaluate the design {inputs}: {why}")
    return lines


def compare(program, with_response):
    designs = all_designs()
    started = time.monotonic()
    expected = reference_lines(designs, with_response)
    reference_seconds = time.monotonic() - started
    run = subprocess.run([program] + (["--response"] if with_response else []),
                         input="".join("\t".join(d) + "\n" for d in designs),
                         capture_output=True, text=True, check=False)
    if run.returncode != 0:
        print(run.stderr, end="")
        print(f"{program} ended with {run.returncode}")
        return 1
    actual = run.stdout.split("\n")
    if actual and actual[-1] == "":
        actual.pop()
    if actual[0] != expected[0]:
        print(f"the columns differ:\n  reference: {expected[0]}\n  program:   {actual[0]}")
        return 1
    names = expected[0].split("\t")
    differing = []
    for i, want in enumerate(expected[1:], start=1):
        got = actual[i] if i < len(actual) else "(no line)"
        if got != want:
            differing.append((i, want, got))
    if len(actual) != len(expected):
        print(f"the program printed {len(actual) - 1} designs, the reference {len(expected) - 1}")
    for i, want, got in differing[:5]:
        inputs = designs[i - 1]
        print(f"design {i} (gain {inputs[0]!r}, bandwidth {inputs[1]!r}, centre {inputs[2]!r}, "
              f"rate {inputs[3]!r}) differs:")
        want_columns, got_columns = want.split("\t"), got.split("\t")
        for c, name in enumerate(names):
            w = want_columns[c] if c < len(want_columns) else "(none)"
            g = got_columns[c] if c < len(got_columns) else "(none)"
            if w != g:
                print(f"  {name}: reference {w}, program {g}")
        if len(got_columns) > len(names):
            print(f"  program: {got}")
    if differing:
        print(f"{len(differing)} of {len(designs)} designs differ")
        return 1
    print(f"{len(designs)} designs agree ({'response' if with_response else 'design'}; "
          f"the reference took {reference_seconds:.1f} s)")
    return 0 if len(actual) == len(expected) else 1


def main(argv):
    with_response = "--response" in argv
    argv = [a for a in argv if a != "--response"]
    if argv[:1] == ["print"] and len(argv) == 1:
        for line in reference_lines(all_designs(), with_response):
            print(line)
        return 0
    if argv[:1] == ["inputs"] and len(argv) == 1:
        for inputs in all_designs():
            print("\t".join(inputs))
        return 0
    if argv[:1] == ["compare"] and len(argv) == 2:
        return compare(argv[1], with_response)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
