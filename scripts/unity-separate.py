#!/usr/bin/env python3
# Lists, per tests/ folder under src/, the test files that should compile outside the unity
# batches (SEPARATE in their tovo_tests call): files whose file-local names (anonymous
# namespace, file statics, names from a test header they include) meet another file's.
# Files already listed under SEPARATE are left out. A quick textual scan, not a parser:
# the compile is the final word.  Usage: scripts/unity-separate.py [src]
import re, os, sys, collections, itertools
root = sys.argv[1] if len(sys.argv) > 1 else "src"
decl = re.compile(r'^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+|const\s+)?(?:[\w:<>,\s\*&]+?)\s+[\*&]?(\w+)\s*(?:\(|=|\{|;|\[)')
cls = re.compile(r'^(?:class|struct|enum(?:\s+class)?)\s+(\w+)')
def names_of(p):
    out=set(); anon=False
    for line in open(p, errors='replace'):
        s=line.rstrip('\n')
        if re.match(r'^namespace\s*\{', s): anon=True; continue
        if anon and s.strip()=='} // namespace': anon=False; continue
        if s.startswith('namespace ') or s.startswith('using ') or s.startswith('TEST'): continue
        if (anon and not s[:1].isspace()) or s.startswith('static '):
            m = cls.match(s) or decl.match(s)
            if m and m.group(1) not in ('operator','return','else'):
                out.add(m.group(1))
    return out
for d, subs, files in os.walk(root):
    if '/tests' not in d+'/' : continue
    cpp=[os.path.relpath(os.path.join(d,f), root) for f in files if f.endswith('.cpp')]
    sep_listed=set()
    dd=d
    while dd.startswith(root) and dd!=root:
        cm=os.path.join(dd,'CMakeLists.txt')
        if os.path.exists(cm):
            for blk in re.findall(r'SEPARATE\n((?:\s+\S+\.cpp\n)+)', open(cm).read()):
                for x in blk.split():
                    sep_listed.add(os.path.relpath(os.path.join(dd,x), root))
            break
        dd=os.path.dirname(dd)
    cpp=[f for f in cpp if f not in sep_listed]
    if len(cpp)<2: continue
    N={f:names_of(os.path.join(root,f)) for f in cpp}
    H={f:set() for f in cpp}
    # names a test header of this folder declares count for every file that includes it
    for f in cpp:
        for inc in re.findall(r'#include "([^"]+/tests/[^"]+\.h)"', open(os.path.join(root,f)).read()):
            hp=os.path.join(root,inc)
            if os.path.exists(hp):
                for line in open(hp):
                    m=re.match(r'^(?:inline|constexpr)\b.*?\b(\w+)\s*(?:\(|=|\{|;)', line)
                    if m: H[f].add(m.group(1))
    sep=set()
    while True:
        conf=collections.Counter()
        live=[f for f in cpp if f not in sep]
        for a,b in itertools.combinations(live,2):
            if (N[a]&N[b]) or (N[a]&H[b]) or (H[a]&N[b]): conf[a]+=1; conf[b]+=1
        if not conf: break
        sep.add(conf.most_common(1)[0][0])
    if sep: print(d.replace(root+'/',''), len(cpp), sorted(sep))
