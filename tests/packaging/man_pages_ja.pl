#!/usr/bin/perl
# Renders every Japanese manual page as a Japanese reader sees it, under
# ja_JP.UTF-8 at 80 columns, with man-db (groff) and with mandoc, and
# checks that no line is wider than 80 columns (a wide character takes two),
# that no blank stands between two Japanese characters where the page's
# source has none, and that no line break splits what reads as one word: a
# number from its unit ("1" / "バイト"), a compound verb ("切り" / "詰める"),
# a closing bracket or comma from what it closes ("(-s" / ",)"). Also
# checks that scripts/ja-man-breaks has marked the pages' break points, so
# an edit of the text that forgot it fails here.
# perl man_pages_ja.pl SOURCE_DIR MAN MANDOC
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my ($source_dir, $man, $mandoc) = @ARGV;
die "usage: $0 SOURCE_DIR MAN MANDOC\n" unless defined $mandoc;
my $columns = 80;
my $wide = qr/[\p{East_Asian_Width=Wide}\p{East_Asian_Width=Fullwidth}]/;
# A line end between these, the end of one line and the start of the next,
# splits one word.
my @splits = (
    ['a number from its unit', qr/[0-9]$/, qr/^[\p{Script=Han}\p{Script=Katakana}]/],
    ['a compound verb', qr/\p{Script=Han}[いきしちひみりぎじびえけせねめれげべ]$/,
     qr/^\p{Script=Han}/],
    ['a bracket or comma from what it closes', qr/./, qr/^[,)）]/],
);

# The test's SKIP_REGULAR_EXPRESSION matches "skipped:".
my $locale = grep { /^ja_JP\.utf-?8$/i } split(/\n/, `locale -a 2>/dev/null`);
if (!$locale) {
    print "skipped: the locale ja_JP.UTF-8 is not generated (scripts/install-deps makes it)\n";
    exit 0;
}

$ENV{LC_ALL} = $ENV{LANG} = 'ja_JP.UTF-8';
delete $ENV{LANGUAGE};
$ENV{MANWIDTH} = $columns;
$ENV{MANPAGER} = $ENV{PAGER} = 'cat';
delete $ENV{MAN_KEEP_FORMATTING};
# man-db's sandbox needs what some containers lack; it guards nothing here.
$ENV{MAN_DISABLE_SECCOMP} = 1;

my @pages = sort glob("$source_dir/man/*/*.[1-9]");
@pages = grep { m{/man/ja/} } @pages;
die "no Japanese pages in $source_dir/man/ja\n" unless @pages;

my @faults;
if (system("$source_dir/scripts/ja-man-breaks", '--check', @pages) != 0) {
    push @faults, 'the break marks are not up to date (see above)';
}

for my $page (@pages) {
    my $name = $page =~ s{^\Q$source_dir\E/}{}r;
    open(my $in, '<', $page) or die "$page: $!\n";
    my $source = do { local $/; <$in> };
    close($in);
    for my $renderer (['man-db', $man, '-l', $page], ['mandoc', $mandoc, '-T', 'locale',
                      '-O', "width=$columns", $page]) {
        my ($what, @command) = @$renderer;
        open(my $out, '-|', @command) or die "$command[0]: $!\n";
        my @lines = <$out>;
        close($out);
        if ($? != 0 || !@lines) {
            push @faults, "$what could not render $name (status $?)";
            next;
        }
        my $n = 0;
        my $previous = '';
        for my $line (@lines) {
            $n++;
            chomp($line);
            # Bold and underline as the terminal drivers write them.
            $line =~ s/\e\[[0-9;]*m//g;
            1 while $line =~ s/[^\x08]\x08//;
            my $w = 0;
            $w += /$wide/ ? 2 : 1 for split(//, $line);
            push @faults, "$what, $name, line $n: $w columns:\n  $line" if $w > $columns;
            my $start = $line =~ s/^\s+//r;
            for my $split (@splits) {
                my ($words, $end_pattern, $start_pattern) = @$split;
                push @faults, "$what, $name, line $n: a line break splits $words:\n" .
                              "  $previous\n  $line"
                    if $previous =~ $end_pattern && $start =~ $start_pattern;
            }
            $previous = $line =~ s/\s+$//r;
            while ($line =~ /($wide) ($wide)/g) {
                my ($before, $after) = ($1, $2);
                pos($line) -= 1;
                next if $source =~ /\Q$before\E +\Q$after\E/;
                push @faults, "$what, $name, line $n: a blank between \"$before\" and \"$after\"" .
                              " that the source does not have:\n  $line";
            }
        }
    }
}

if (@faults) {
    print STDERR "$_\n" for @faults;
    print STDERR "Run scripts/ja-man-breaks on the pages; where a line still overruns,\n" .
                 "give the text a blank or a 、 where it may break.\n";
    exit 1;
}
print "both renderers keep the Japanese pages within $columns columns, with no stray blanks: " .
      join(' ', map { s{^\Q$source_dir\E/}{}r } @pages) . "\n";
