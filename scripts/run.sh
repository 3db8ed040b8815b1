#!/bin/sh
# The main job: installs what is missing (setup.sh), builds in build/ what
# it runs (the host, the plug-in, the settings program with its error
# library, the sample database), empties out/, then runs every session of examples/ through qevhost
# and the settings program's sessions of examples/blockset/, each transcript
# printed and left in out/. A session that fails does not stop the others;
# the exit status is 1 when any failed, naming them. QEV_SHOP_SERVER=
# postgresql://HOST:PORT points it at a PostgreSQL server instead of the
# sample database file (the catalog QevShop made there with qevdb,
# db/README.md).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh --target qevhost --target UdqevCad --target Blockset --target FaultBook \
  --target shop_database build
# Each run starts afresh: the plug-in runs installed in out/plugin, on copies
# of the shipped support files, and the sessions write a copy of the sample
# database in out/ShopServer, so what a run writes stays in out/.
rm -rf out && mkdir -p out/plugin
cp build/plugin/UdqevCad.arx support/* out/plugin/
if [ -n "${QEV_SHOP_SERVER:-}" ]; then
  SERVER=$QEV_SHOP_SERVER
  DATABASE="the catalog QevShop on $SERVER"
else
  cp -r build/data/ShopServer out/ShopServer
  SERVER=out/ShopServer
  DATABASE=out/ShopServer/QevShop.db
fi
failed=""
for script in examples/*.script; do
  name=$(basename "$script" .script)
  echo "== $script"
  build/bin/qevhost --module out/plugin/UdqevCad.arx --server "ShopServer=$SERVER" --drive F=out --out out \
    --spool out/spool --plot-log "out/$name.plots.txt" "$script" >"out/$name.transcript.txt" || failed="$failed $script"
  cat "out/$name.transcript.txt"
done
# The settings program edits the Config.ini beside its executable: it runs
# installed in out/blockset, on a copy of the shipped one, which it leaves there.
mkdir -p out/blockset
cp build/bin/Blockset build/lib/FaultBook.dll support/Config.ini out/blockset/
for script in examples/blockset/*.script; do
  name=$(basename "$script" .script)
  echo "== $script"
  (cd out/blockset && ./Blockset "../../$script") >"out/blockset-$name.transcript.txt" || failed="$failed $script"
  cat "out/blockset-$name.transcript.txt"
done
if [ -n "$failed" ]; then
  echo "run.sh: these sessions failed (their errors are above):$failed" >&2
  exit 1
fi
printf '%s%s\n' '== transcripts and plot logs are in out/ (printer jobs in out/spool/, the frame preview F:\1.PNG is out/1.PNG, the plug-in'"'"'s folder with its ini files out/plugin/); the shop database is ' "$DATABASE"
