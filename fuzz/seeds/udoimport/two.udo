Disc
IncludeFile 'two.inc'
[Ring:Vertices]
2
0 0 0
1 0 0
[Ring:Edges]
1
0 1
[Disc:Vertices]
3
0 0 0
0 1 0
0 0 1
[DISC:Edges]
2
0 1
1 2
[End]
