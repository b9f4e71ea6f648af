@ECHO OFF
REM The render loop: start this file in the modeller's directory instead of
REM the modeller itself. When the modeller ends to render, its exit code
REM names the raytracer: 17 POV-Ray, 16 Polyray; 18 and above, and every
REM code below 16, end the loop. Before it ends to render, the modeller
REM rewrites the start line below so that the next start loads the scene.
:START
ZOBRA.EXE -B %1
IF ERRORLEVEL 18 GOTO END
IF ERRORLEVEL 17 GOTO POVRAY
IF ERRORLEVEL 16 GOTO POLYRAY
GOTO END
:POVRAY
CD POVSCN
CALL GO.BAT
CD ..
GOTO START
:POLYRAY
CD POLYSCN
CALL GO.BAT
CD ..
GOTO START
:END
