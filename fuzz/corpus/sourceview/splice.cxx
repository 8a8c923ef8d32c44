// spliced comment \
goes on
"spliced string \
goes on" x
int a;
bc
/* unclosed
