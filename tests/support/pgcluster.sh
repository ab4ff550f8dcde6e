#!/bin/sh
# A private PostgreSQL server for the tests of the user directory.
#
#   pgcluster.sh start STATE   makes a cluster in a new temporary directory and
#                              starts it on 127.0.0.1 at a free port, its socket
#                              in that directory; writes into STATE:
#                                conninfo  the connection text of the "postgres"
#                                          database (password in STATE/passfile)
#                                host, port, user, passfile  the same, one value each
#                              Without PostgreSQL it writes STATE/why and
#                              succeeds, so that the tests skip with that reason.
#   pgcluster.sh stop STATE    stops the server and removes its directory.
#
# The server runs as an unprivileged user: initdb refuses root, so under root
# it runs as the "postgres" user that Debian's package makes.
set -eu

action=${1:?start or stop}
state=${2:?state directory}

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_cluster() {
    [ -f "$state/cluster" ] || return 0
    cluster=$(cat "$state/cluster")
    if [ -d "$cluster/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$cluster"
    rm -f "$state/cluster"
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

case $action in
stop)
    stop_cluster
    exit 0
    ;;
start)
    ;;
*)
    echo "pgcluster.sh: unknown action $action" >&2
    exit 2
    ;;
esac

mkdir -p "$state"
stop_cluster # a server left by a run that was killed
rm -f "$state/conninfo" "$state/why" "$state/host" "$state/port" "$state/user" "$state/passfile"

skip() {
    echo "$1" >"$state/why"
    echo "pgcluster.sh: $1; the PostgreSQL tests will be skipped"
    exit 0
}

[ -n "$bindir" ] && [ -x "$bindir/initdb" ] ||
    skip "PostgreSQL is not installed (no initdb under /usr/lib/postgresql; Debian package postgresql)"
if [ "$(id -u)" = 0 ]; then
    id postgres >/dev/null 2>&1 || skip "running as root and there is no user postgres to run the server as"
    command -v runuser >/dev/null || skip "running as root and runuser is missing"
fi

cluster=$(mktemp -d /tmp/vrel-pg.XXXXXX)
echo "$cluster" >"$state/cluster"
chmod 700 "$cluster"
[ "$(id -u)" = 0 ] && chown postgres "$cluster"

# The superuser's password: in a file for initdb (the server's user reads
# it) and in the tests' password file, readable by its owner alone.
password=$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n')
umask 077
printf '%s\n' "$password" >"$state/passfile"
printf '%s\n' "$password" >"$cluster/pwfile"
[ "$(id -u)" = 0 ] && chown postgres "$cluster/pwfile"
user=$(as_owner id -un)

if ! as_owner "$bindir/initdb" -D "$cluster/data" -U "$user" --pwfile="$cluster/pwfile" \
        --auth-host=scram-sha-256 --auth-local=trust -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1; then
    cat "$cluster/initdb.log" >&2
    echo "pgcluster.sh: initdb failed" >&2
    exit 1
fi
rm -f "$cluster/pwfile"

# A free port: try some until the server starts on one.
base=$(( ($$ % 20000) + 30000 ))
started=
for i in 0 1 2 3 4 5 6 7 8 9; do
    port=$((base + i * 7))
    if as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
            -o "-p $port -k $cluster -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=50" \
            start >/dev/null 2>&1; then
        started=yes
        break
    fi
done
if [ -z "$started" ]; then
    cat "$cluster/server.log" >&2 || true
    echo "pgcluster.sh: the server did not start" >&2
    exit 1
fi

echo 127.0.0.1 >"$state/host"
echo "$port" >"$state/port"
echo "$user" >"$state/user"
echo "postgresql://127.0.0.1:$port/postgres?user=$user&passfile=$state/passfile" >"$state/conninfo"
echo "pgcluster.sh: PostgreSQL $("$bindir/postgres" --version | sed "s/^postgres (PostgreSQL) \([^ ]*\).*/\1/") on 127.0.0.1:$port"
