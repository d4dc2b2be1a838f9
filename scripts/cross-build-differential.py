#!/usr/bin/env python3
"""The Linux build against the Windows build, over random inputs.

Each case makes a random account file and a random batch of operations,
then runs the same command lines through both builds, each in a folder of
its own: a test run of the batch, the batch, a few operations of it as
single runs on the file the batch left, the same operations as a CSV
batch (with -t, then for real), and the file read back: listed whole, for
one user and for one group, and a password verified. After every run the
two must agree on the exit status, standard output, standard error and
every byte of the account file. Stored passwords are salted at random, so the values of
"Password" lines are compared as present or absent; paths are compared with
the folder replaced by a name.

  scripts/cross-build-differential.py LINUX_TOOL WINDOWS_TOOL [--cases N] [--seed S]

The Windows build runs under wine (source scripts/wine-env.sh first). A
failure prints its seed, case, command line, the file and both sides.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

USERS = ["a", "b", "A", "carol", "Carol", "d.e", "\xe9l\xe8ve", "x" * 40]
VALUES = ["staff", "", "=x", "a b", "semi;colon", "\xe9", "  pad  ", "\"q\"", "[x]", "-dash",
          "C:\\srv\\files", "/srv/files/a,b", "50%", "a\tb"]
YES_NO = ["yes", "no", "YES", "No", "y", "maybe", "", "1"]
# Names a command line carries alike on both systems.
ASCII_USERS = [u for u in USERS if u.isascii()]
GROUPS = ["x", "X", "staff", "nobody"]
ACCESS = ["/srv/a,RWMLCDP", "/srv/b,r", "c:\\x,RL", "/a b,R", "", ",", "/srv,RWX"]


def random_file(rnd):
    line_end = "\n" if rnd.randrange(3) == 0 else "\r\n"
    text = ""
    for _ in range(rnd.randrange(9)):
        kind = rnd.randrange(6)
        if kind == 0:
            text += "; comment" + line_end
        elif kind == 1:
            text += line_end
        elif kind == 2:
            text += "[GLOBAL]" + line_end + "Version=1" + line_end
        else:
            text += "[USER=" + rnd.choice(USERS) + "]" + line_end
            for _ in range(rnd.randrange(5)):
                text += rnd.choice(["Group=x", "Password=$old", "tarvex=1", "Group=",
                                    "access1=/A,R", "Homedir = /home", " Enable=YES ",
                                    "access2=/B,RW", "LoginMesFile=\"m.txt\""]) + line_end
    if text and rnd.randrange(4) == 0:
        text = text[: -len(line_end)]
    return text


def quoted(word):
    """A batch word: in double quotes when it holds a blank or is empty."""
    if word == "" or any(c in word for c in " \t"):
        return '"' + word + '"'
    return word


def random_operation(rnd):
    """The words of one operation; the batch line quotes them."""
    mode = rnd.choice(["a", "a", "c", "c", "d", "add", "x"])
    words = ["-m" + mode]
    if rnd.randrange(12):
        words.append("-u" + rnd.choice(USERS))
    for _ in range(rnd.randrange(5)):
        letter = rnd.choice("ghexrnofap")
        if letter in "exrno":
            value = rnd.choice(YES_NO)
        elif letter == "a":
            value = rnd.choice(ACCESS)
        elif letter == "p":
            value = rnd.choice(["S3cret", "pass word", ""])
        else:
            value = rnd.choice(VALUES)
        words.append("-" + letter + value)
    return words


COLUMNS = {"g": "Group", "h": "Homedir", "e": "Enable", "x": "HideHidden", "r": "RelPaths",
           "n": "AlwaysAllowLogin", "o": "OneLoginPerIP", "f": "LoginMesFile", "p": "Password"}


def csv_field(value):
    if value == "" or not any(c in value for c in ',"\r\n') and value.strip(" \t") == value:
        return value
    return '"' + value.replace('"', '""') + '"'


def csv_batch(operations, rnd):
    """The operations as a CSV batch: a header of the columns they give, in a
    random order and letter case, and a row each (a cell empty where the
    operation gives no such option; the last of a repeated one counts)."""
    columns = ["User", "Mode"]
    rows = []
    for words in operations:
        row = {}
        access = []
        for word in words:
            letter, value = word[1], word[2:]
            if letter == "m":
                row["Mode"] = value
            elif letter == "u":
                row["User"] = value
            elif letter == "a":
                access.append(value)
            else:
                row[COLUMNS[letter]] = value
                if COLUMNS[letter] not in columns:
                    columns.append(COLUMNS[letter])
        for number, value in enumerate(access, 1):
            row["access%d" % number] = value
            if "access%d" % number not in columns:
                columns.append("access%d" % number)
        rows.append(row)
    access_columns = sorted((c for c in columns if c.startswith("access")), key=lambda c: int(c[6:]))
    columns = [c for c in columns if not c.startswith("access")]
    rnd.shuffle(columns)
    columns += access_columns
    line_end = rnd.choice(["\r\n", "\n"])
    text = ",".join(rnd.choice([c, c.lower(), c.upper()]) for c in columns) + line_end
    for row in rows:
        text += ",".join(csv_field(row.get(c, "")) for c in columns) + line_end
    return text


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def normalised(text, folder):
    text = text.replace(windows_path(folder) + "\\", "<DIR>/").replace(windows_path(folder), "<DIR>")
    text = text.replace(folder + "/", "<DIR>/").replace(folder, "<DIR>")
    return re.sub(r"Runtime error 217 at [0-9A-F]{8}", "Runtime error 217 at <ADDRESS>", text)


def account_bytes(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    # A salted password differs on every run: only its presence counts.
    return re.sub(rb"(?m)^(Password=)\$[^\r\n]*", rb"\1<ENCODED>", data)


class Side:
    def __init__(self, name, command, root):
        self.name = name
        self.command = command
        self.folder = os.path.join(root, name)
        os.mkdir(self.folder)
        self.windows = name == "windows"

    def path(self, name):
        local = os.path.join(self.folder, name)
        return windows_path(local) if self.windows else local

    def run(self, words):
        for _ in range(3):
            result = subprocess.run(self.command + words, cwd=self.folder, capture_output=True,
                                    timeout=120)
            # wine now and then fails to start a process on a loaded machine:
            # status 1 and no output at all, which the tool never ends with.
            # Nothing ran, so the run is started again.
            if not (self.windows and result.returncode == 1 and not result.stdout
                    and not result.stderr):
                break
        out = result.stdout.decode("latin-1")
        err = result.stderr.decode("latin-1")
        return result.returncode, normalised(out, self.folder), normalised(err, self.folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("linux_tool")
    parser.add_argument("windows_tool")
    parser.add_argument("--cases", type=int, default=20)
    parser.add_argument("--seed", type=int, default=int(os.environ.get("TARVEX_CROSS_SEED", "1")))
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    wine = shutil.which("wine") or "wine"
    runs = 0
    for case in range(args.cases):
        account_file = random_file(rnd)
        operations = [random_operation(rnd) for _ in range(1 + rnd.randrange(6))]
        batch = "".join(" ".join(quoted(w) for w in words) + "\r\n" for words in operations)
        csv = csv_batch(operations, rnd)
        # A command line reaches each system in its own encoding (Windows
        # converts it to the code page): single runs take plain ASCII words.
        singles = [w for w in operations
                   if all(word and word.isascii() and not any(c in " \t\"" for c in word)
                          for word in w)]
        root = tempfile.mkdtemp(prefix="tarvex-cross-")
        try:
            sides = [Side("linux", [os.path.abspath(args.linux_tool)], root),
                     Side("windows", [wine, os.path.abspath(args.windows_tool)], root)]
            for side in sides:
                with open(os.path.join(side.folder, "vellum.ini"), "wb") as f:
                    f.write(account_file.encode("latin-1"))
                with open(os.path.join(side.folder, "batch.txt"), "wb") as f:
                    f.write(batch.encode("latin-1"))
                os.chmod(os.path.join(side.folder, "batch.txt"), 0o600)
                with open(os.path.join(side.folder, "batch.csv"), "wb") as f:
                    f.write(csv.encode("latin-1"))
                os.chmod(os.path.join(side.folder, "batch.csv"), 0o600)
            command_lines = [["-t", "-bbatch.txt"], ["-bbatch.txt"]] + singles[:2] + [
                ["-t", "-bbatch.csv"], ["-bbatch.csv"],
                ["-ml"], ["-ml", "-u" + rnd.choice(ASCII_USERS)], ["-ml", "-g" + rnd.choice(GROUPS)],
                ["-mv", "-u" + rnd.choice(ASCII_USERS), "-p" + rnd.choice(["S3cret", "wrong"])]]
            for words in command_lines:
                results = []
                for side in sides:
                    full = ["-i" + side.path("vellum.ini")] + [
                        "-b" + side.path(w[2:]) if w.startswith("-bbatch.") else w for w in words]
                    code, out, err = side.run(full)
                    results.append((code, out, err,
                                    account_bytes(os.path.join(side.folder, "vellum.ini"))))
                runs += 1
                if results[0] != results[1]:
                    print(f"cross-build differential: seed {args.seed} case {case}: "
                          f"the builds disagree on: {' '.join(words)}")
                    print("account file before the case:", repr(account_file))
                    print("batch:", repr(batch))
                    print("CSV batch:", repr(csv))
                    for side, (code, out, err, data) in zip(sides, results):
                        print(f"--- {side.name}: status {code}")
                        print("stdout:", repr(out))
                        print("stderr:", repr(err))
                        print("file:", repr(data))
                    return 1
        finally:
            shutil.rmtree(root, ignore_errors=True)
    print(f"cross-build differential: seed {args.seed}: {args.cases} cases, {runs} command lines, "
          "both builds agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
