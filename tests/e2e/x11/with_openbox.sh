#!/bin/sh
# Runs a command in the X server of DISPLAY with the openbox window manager managing the
# screen: openbox is started, the command starts once openbox has taken the screen (the root
# window names its check window), and openbox ends with the command.
command -v openbox >/dev/null || { echo "openbox is missing: scripts/install-deps installs it"; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ]; then
    echo "openbox did not take the screen"
    kill $manager
    exit 1
  fi
  sleep 0.1
done
"$@"
status=$?
kill $manager
wait $manager 2>/dev/null
exit $status
