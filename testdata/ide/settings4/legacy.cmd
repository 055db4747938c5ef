legacy.asn -RelaxPer -2002 -messageFormat emacs -compat v5.1 -output gen/abc
-suppress A0123W -allow badValues -xyzzy -wtest
