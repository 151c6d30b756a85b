# The commands of the README. Each sets up what it needs on a Debian 12 machine first.
.PHONY: run test bench package

run:
	scripts/run.sh

test:
	scripts/test.sh

bench:
	scripts/bench.sh

package:
	scripts/package.sh
