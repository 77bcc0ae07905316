#!/usr/bin/env python3
"""Runs the shell blocks of README.md in their order, as a new user would,
in one bash, in a scratch copy of the examples that is a git repository of
its own: every block runs without a message on standard error, each output
that the README shows after a block is what the block writes, and the files
the blocks leave are ones that the checkout's .gitignore leaves out.

The lines that build or install (cmake) are what the test's build did, and
scripts/test-all is all the tests: they are not run; nor is the block that
starts the DOS build in DOSBox, which is interactive and needs the DOS build
(the dosbox test runs it). Blocks that need a program the machine lacks
(jq, dot, git) are skipped, and say so.

    readme_blocks.py [--without-exports] SOURCE_DIR PROGRAM_DIR [INSTALLED_TREE]

PROGRAM_DIR holds the built kestro and kestro-menu, which stands for the
README's build/release (the README's own export puts it on the PATH);
INSTALLED_TREE, where given, a tree installed from the same build (with
kestro-menu's catalogue), stands for the README's ~/.local, the prefix of its
install, in a home of the test's own. Without it the block
that needs the installed catalogue is skipped.

With --without-exports the README's lines that extend the PATH are left
out, and the test passes only where a block then finds no program: the
programs are reached through the README's own export, not the test's.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARK = "@@kestro-readme-block@@"


def blocks(readme):
    """Each ```sh block and the ``` block right after it (or None)."""
    fences = list(re.finditer(r"^```([a-z]*)\n(.*?)^```\n", readme, re.M | re.S))
    found = []
    for k, fence in enumerate(fences):
        if fence.group(1) != "sh":
            continue
        shown = None
        if k + 1 < len(fences):
            after = fences[k + 1]
            between = readme[fence.end():after.start()]
            if after.group(1) == "" and between.strip() == "":
                shown = after.group(2)
        found.append((fence.group(2), shown))
    return found


def runnable(text):
    """The block without what the test's build did."""
    lines = [line for line in text.splitlines()
             if not line.startswith("cmake ") and not line.startswith("scripts/test-all")]
    return "\n".join(lines)


def main():
    args = sys.argv[1:]
    without_exports = bool(args) and args[0] == "--without-exports"
    if without_exports:
        args = args[1:]
    source, programs = os.path.abspath(args[0]), os.path.abspath(args[1])
    installed = os.path.abspath(args[2]) if len(args) > 2 and args[2] else ""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        found = blocks(f.read())
    failures = []
    with tempfile.TemporaryDirectory() as scratch, tempfile.TemporaryDirectory() as home:
        if installed:
            os.symlink(installed, os.path.join(home, ".local"))
        shutil.copytree(os.path.join(source, "examples"), os.path.join(scratch, "examples"))
        shutil.copy(os.path.join(source, ".gitignore"), scratch)
        # The README's build writes its programs to build/release, and its
        # own export puts that on the PATH: the scratch copy's build/release
        # is the test's build, and the PATH is left as it was, so a block
        # that runs a program before the README says how fails here too.
        os.makedirs(os.path.join(scratch, "build"))
        os.symlink(programs, os.path.join(scratch, "build", "release"))
        env = {k: v for k, v in os.environ.items()
               if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG")}
        env["HOME"] = home
        git = shutil.which("git")
        if git:
            for command in (["init", "-q"], ["add", "-A"],
                            ["-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "t"]):
                subprocess.run([git] + command, cwd=scratch, check=True, env=env)
        script = []
        plan = []
        for number, (text, shown) in enumerate(found, 1):
            code = runnable(text)
            if without_exports:
                code = "\n".join(line for line in code.splitlines()
                                  if not line.startswith("export PATH="))
            missing = [tool for tool, pattern in (("jq", r"\bjq\b"), ("dot", r"\bdot -T"),
                                                  ("git", r"^git "))
                       if re.search(pattern, code, re.M) and not shutil.which(tool)]
            if re.search(r"^dosbox ", code, re.M):
                print(f"block {number} not run: DOSBox is interactive and runs the DOS build")
                continue
            if "LANG=ja_JP" in code and not installed:
                missing.append("installed kestro-menu with its catalogue")
            if not code.strip() or missing:
                if missing:
                    print(f"block {number} skipped: no {', '.join(missing)}")
                continue
            plan.append((number, code, shown))
            script.append(f"echo '{MARK}{number}'\necho '{MARK}{number}' >&2\n{code}\n")
        try:
            run = subprocess.run(["bash", "-c", "".join(script)], cwd=scratch, env=env,
                                 capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
        except subprocess.TimeoutExpired:
            print("the blocks did not end within 300 seconds", file=sys.stderr)
            return 1
        outs = re.split(re.escape(MARK) + r"\d+\n", run.stdout.decode("utf-8", "replace"))[1:]
        errs = re.split(re.escape(MARK) + r"\d+\n", run.stderr.decode("utf-8", "replace"))[1:]
        if len(outs) != len(plan) or len(errs) != len(plan):
            failures.append("the blocks did not all run:\n" + run.stderr.decode(errors="replace"))
        for (number, code, shown), out, err in zip(plan, outs, errs):
            if err:
                failures.append(f"block {number}:\n{code}\nwrote to standard error:\n{err}")
            if shown is not None and out != shown:
                failures.append(f"block {number}:\n{code}\nwrote:\n{out}\nwhere the README shows:\n"
                                f"{shown}")
        if git:
            status = subprocess.run([git, "status", "--porcelain", "--untracked-files=all"],
                                    cwd=scratch, env=env, capture_output=True, text=True).stdout
            # The git block writes .gitattributes on purpose, in the
            # repository that keeps the data file.
            left = [line for line in status.splitlines() if line != "?? .gitattributes"]
            if left:
                failures.append("the blocks leave files that .gitignore does not leave out:\n" +
                                "\n".join(left))
    if without_exports:
        found = re.search(r"kestro(-menu)?: command not found", "\n".join(failures))
        if found:
            print("without the README's exports its blocks find no program, as they should")
            return 0
        print("without the README's exports its blocks still found the programs",
              file=sys.stderr)
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print("the blocks of README.md ran in order and wrote what it shows")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
