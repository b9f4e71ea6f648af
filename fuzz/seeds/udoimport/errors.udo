A
[A:Vertices]
4
0 0 0
1 0 0
2 0 0
3 0 0
4 0 0
[A:Edges]
3
0 1
0 9
-1 2
[End]
