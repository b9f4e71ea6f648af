NAME 'Plane'
INCLUDEFILE 'plane.inc'
COLOR 'x'
[Wing:VERTICES]
3
0 0 0
1 0 0
0 1 0
[Wing:EDGES]
3
0 1
1 2
2 0
[Tail:VERTICES]
1
0 0 0
[Tail:EDGES]
1
0 0
[Body:VERTICES]
2
0 0 0
1 1 1
[Body:EDGES]
1
0 1
[END]
